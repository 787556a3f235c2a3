#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace zelvane {

// The file-system calls the saver makes, one method per call. Each behaves like the
// POSIX call of the same name: it returns -1 and sets errno when it fails. The saver turns failures
// into IoError itself, so a replacement layer can make any single step fail.
class FileLayer {
  public:
    virtual ~FileLayer() = default;

    // open(name, O_RDONLY), without waiting for a FIFO's writer
    virtual int openRead(const std::string& name) = 0;
    // pread: reads at `offset`, the file's position left as it was
    virtual ssize_t pread(int fd, char* buf, std::size_t size, off_t offset) = 0;
    // mkstemp: `nameTemplate` ends in XXXXXX, which is replaced by the name created.
    virtual int createTemp(std::string& nameTemplate) = 0;
    virtual ssize_t write(int fd, const char* buf, std::size_t size) = 0;
    virtual int fsync(int fd) = 0;
    // Asks the kernel to start writing the file's data to disk without waiting for it, so
    // that a later fsync has less to wait for (sync_file_range with SYNC_FILE_RANGE_WRITE).
    // A hint: it reports nothing, and a layer may do nothing.
    virtual void startWriteback(int /*fd*/) {}
    virtual int close(int fd) = 0;
    virtual int fchmod(int fd, mode_t mode) = 0;
    virtual int fstat(int fd, struct stat& st) = 0;
    // stat follows symbolic links, lstat does not.
    virtual int stat(const std::string& name, struct stat& st) = 0;
    virtual int lstat(const std::string& name, struct stat& st) = 0;
    // access(name, mode) with the effective user and groups (faccessat with AT_EACCESS)
    virtual int access(const std::string& name, int mode) = 0;
    // realpath: on success `resolved` is the canonical name and the result is 0.
    virtual int realPath(const std::string& name, std::string& resolved) = 0;
    virtual int link(const std::string& from, const std::string& to) = 0;
    virtual int rename(const std::string& from, const std::string& to) = 0;
    virtual int unlink(const std::string& name) = 0;
};

}  // namespace zelvane
