/*
 * Passes each file operation straight to the operating system and hands its result back. Failures
 * are reported by return value with the cause in errno, so a caller has to read errno before
 * making another call. Nothing is retried here: an interrupted call or a short read or write is
 * left to the caller.
 */
#include "PosixFileLayer.h"

#include <fcntl.h>
#include <unistd.h>
#include <cstdlib>

#include <cstdio>
#include <memory>

namespace zelvane {

// O_NONBLOCK so that a FIFO does not wait for a writer; reads of regular files ignore it.
int PosixFileLayer::openRead(const std::string& name) {
    return ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

ssize_t PosixFileLayer::pread(int fd, char* buf, std::size_t size, off_t offset) {
    return ::pread(fd, buf, size, offset);
}

int PosixFileLayer::createTemp(std::string& nameTemplate) {
    // The name chosen is written over the Xs at the end of the caller's string, which afterwards
    // names the new file.
    return ::mkostemp(nameTemplate.data(), O_CLOEXEC);
}

ssize_t PosixFileLayer::write(int fd, const char* buf, std::size_t size) {
    return ::write(fd, buf, size);
}

// Only starts the writing and returns no result; fsync is still needed before the data can count
// as stored.
void PosixFileLayer::startWriteback(int fd) {
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);  // a fault shows again in fsync
}

int PosixFileLayer::fsync(int fd) {
    return ::fsync(fd);
}

int PosixFileLayer::close(int fd) {
    return ::close(fd);
}

int PosixFileLayer::fchmod(int fd, mode_t mode) {
    return ::fchmod(fd, mode);
}

int PosixFileLayer::fstat(int fd, struct stat& st) {
    return ::fstat(fd, &st);
}

int PosixFileLayer::stat(const std::string& name, struct stat& st) {
    return ::stat(name.c_str(), &st);
}

int PosixFileLayer::lstat(const std::string& name, struct stat& st) {
    return ::lstat(name.c_str(), &st);
}

int PosixFileLayer::access(const std::string& name, int mode) {
    // Plain access() would test the real user; AT_EACCESS tests the effective one, as opening the
    // file does.
    return ::faccessat(AT_FDCWD, name.c_str(), mode, AT_EACCESS);
}

int PosixFileLayer::realPath(const std::string& name, std::string& resolved) {
    // With a null buffer realpath allocates the result, which has to be released with free.
    std::unique_ptr<char, decltype(&::free)> full(::realpath(name.c_str(), nullptr), &::free);
    if (!full) return -1;
    resolved = full.get();
    return 0;
}

int PosixFileLayer::link(const std::string& from, const std::string& to) {
    return ::link(from.c_str(), to.c_str());
}

int PosixFileLayer::rename(const std::string& from, const std::string& to) {
    // An existing file under the new name is replaced in one step, whereas link fails if its new
    // name exists.
    return std::rename(from.c_str(), to.c_str());
}

int PosixFileLayer::unlink(const std::string& name) {
    return ::unlink(name.c_str());
}

}  // namespace zelvane
