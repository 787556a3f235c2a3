/*
 * Implements the FileLayer interface without any fields, so an instance costs nothing to make and
 * callers can work against the base class alone. Descriptors are plain numbers that the object
 * does not track: whoever opens one has to pass it to close().
 */
#pragma once

#include "FileLayer.h"

namespace zelvane {

// The file layer that makes the real system calls.
class PosixFileLayer : public FileLayer {
  public:
    int openRead(const std::string& name) override;
    ssize_t pread(int fd, char* buf, std::size_t size, off_t offset) override;
    int createTemp(std::string& nameTemplate) override;
    ssize_t write(int fd, const char* buf, std::size_t size) override;
    int fsync(int fd) override;
    void startWriteback(int fd) override;
    int close(int fd) override;
    int fchmod(int fd, mode_t mode) override;
    int fstat(int fd, struct stat& st) override;
    int stat(const std::string& name, struct stat& st) override;
    int lstat(const std::string& name, struct stat& st) override;
    int access(const std::string& name, int mode) override;
    // Sets resolved only when it returns 0; on -1 the string keeps its old content.
    int realPath(const std::string& name, std::string& resolved) override;
    int link(const std::string& from, const std::string& to) override;
    int rename(const std::string& from, const std::string& to) override;
    int unlink(const std::string& name) override;
};

}  // namespace zelvane
