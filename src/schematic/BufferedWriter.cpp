/*
 * Copies bytes into a fixed buffer and drains it through the file layer when more room is needed.
 * No destructor flushes, so the owner must call `flush` after the last write.
 */
#include "BufferedWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "IoError.h"

namespace zelvane {

BufferedWriter::BufferedWriter(FileLayer& fs, int fd, std::string fileName)
    : fs_(fs),
      fd_(fd),
      fileName_(std::move(fileName)),
      buf_(std::make_unique_for_overwrite<char[]>(kBufferSize)) {}

void BufferedWriter::write(std::string_view bytes) {
    while (!bytes.empty()) {
        if (used_ == kBufferSize) flush();
        std::size_t n = std::min(bytes.size(), kBufferSize - used_);
        std::memcpy(buf_.get() + used_, bytes.data(), n);
        used_ += n;
        bytes.remove_prefix(n);
    }
}

void BufferedWriter::flush() {
    std::size_t done = 0;
    while (done < used_) {
        // A write may take only part of the bytes, so the rest is offered again from `done`.
        ssize_t n = fs_.write(fd_, buf_.get() + done, used_ - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw IoError::fromErrno("Cannot write", fileName_, errno);
        }
        // Zero bytes taken is reported as a full disk, since retrying could loop forever.
        if (n == 0) throw IoError::fromErrno("Cannot write", fileName_, ENOSPC);
        done += static_cast<std::size_t>(n);
    }
    used_ = 0;
}

}  // namespace zelvane
