#include "LineReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "IoError.h"

namespace zelvane {

namespace {
// Read size, and the first buffer size; a longer line doubles the buffer as needed.
constexpr std::size_t kChunk = std::size_t{64} * 1024;
}  // namespace

LineReader::LineReader(const std::string& fileName)
    : fileName_(fileName), buf_(NewByteBlock(kChunk)), capacity_(kChunk) {
    // O_NONBLOCK so that a FIFO does not wait for a writer; it is refused below anyway.
    fd_ = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) throw IoError::fromErrno("Cannot open", fileName, errno);
    refuseSpecialFile();
    read_ = [fd = fd_](char* buf, std::size_t size) { return ::read(fd, buf, size); };
}

LineReader::LineReader(ReadFn read, std::string fileName)
    : read_(std::move(read)),
      fileName_(std::move(fileName)),
      buf_(NewByteBlock(kChunk)),
      capacity_(kChunk) {}

LineReader::LineReader(FileBytes file)
    : fileName_(std::move(file.name)),
      buf_(std::move(file.bytes)),
      capacity_(std::max(file.capacity, file.size)),
      end_(file.size),
      eof_(true),
      hash_(file.hash),
      opened_(file.opened),
      haveOpened_(true),
      indexed_(true),
      index_(std::move(file.index)) {}

std::optional<FileBytes> LineReader::releaseBytes() {
    if (!indexed_ || !buf_) return std::nullopt;
    FileBytes out;
    out.bytes = std::move(buf_);
    out.capacity = capacity_;
    out.index = std::move(index_);
    index_ = {};
    nextLine_ = nextDollar_ = 0;
    pos_ = end_ = capacity_ = 0;
    return out;
}

LineReader::~LineReader() {
    if (fd_ >= 0) ::close(fd_);
}

void LineReader::refuseSpecialFile() {
    struct stat st {};
    const int err = ::fstat(fd_, &st) == 0 ? 0 : errno;
    // A folder is left to fail at the first read, with the system's text for it.
    if (err == 0 && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) {
        opened_ = st;
        haveOpened_ = true;
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
        return;
    }
    ::close(fd_);
    fd_ = -1;
    if (err != 0) throw IoError::fromErrno("Cannot open", fileName_, err);
    // FIFOs, devices and sockets may block or never end.
    throw IoError("Cannot read " + fileName_ + ": not a regular file");
}

bool LineReader::fill() {
    if (eof_) return false;
    if (pos_ > 0) {
        std::memmove(buf_.get(), buf_.get() + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
    }
    if (end_ == capacity_) {
        auto bigger = NewByteBlock(capacity_ * 2);
        std::memcpy(bigger.get(), buf_.get(), end_);
        buf_ = std::move(bigger);
        capacity_ *= 2;
    }
    for (;;) {
        ssize_t n = read_(buf_.get() + end_, capacity_ - end_);
        if (n > 0) {
            hash_.update(buf_.get() + end_, static_cast<std::size_t>(n));
            end_ += static_cast<std::size_t>(n);
            return true;
        }
        if (n == 0) {
            eof_ = true;
            return false;
        }
        if (errno != EINTR) throw IoError::fromErrno("Cannot read", fileName_, errno);
    }
}

// The byte is searched for, not the line ends: a line begins with it where the byte before
// is a line end.
void LineReader::skipLinesNotStartingWith(char first) {
    if (indexed_) {
        const std::vector<LineSpan>& lines = index_.lines;
        const std::vector<DollarLine>& dollars = index_.dollarLines;
        if (first == '$' && !dollars.empty()) {
            while (nextDollar_ < dollars.size() && dollars[nextDollar_].line < nextLine_)
                ++nextDollar_;
            nextLine_ = nextDollar_ < dollars.size() ? dollars[nextDollar_].line : lines.size();
            return;
        }
        auto begins = [&](const LineSpan& line) {
            return line.size > 0 && buf_[line.start] == first;
        };
        while (nextLine_ < lines.size() && !begins(lines[nextLine_])) ++nextLine_;
        return;
    }
    if (atEnd() || buf_[pos_] == first) return;
    std::size_t scan = pos_ + 1;  // the byte before `scan` has been read
    for (;;) {
        const char* base = buf_.get();
        if (const char* at = FindAtLineStart(base + scan, base + end_, first); at < base + end_) {
            pos_ = static_cast<std::size_t>(at - base);
            return;
        }
        // Only the last byte is kept: whether it ends a line tells about the next one.
        pos_ = end_ - 1;
        if (!fill()) {
            pos_ = end_;
            return;
        }
        scan = pos_ + 1;
    }
}

FileStamp LineReader::stamp() const {
    if (!haveOpened_ || !eof_) return {};
    return FileStamp::of(opened_, hash_.value());
}

std::string_view LineReader::readLineSlowly() {
    std::size_t scan = pos_;
    for (;;) {
        const char* base = buf_.get();
        auto i = static_cast<std::size_t>(FindLineEnd(base + scan, base + end_) - base);
        if (i < end_) {
            if (base[i] == '\r' && i + 1 == end_ && !eof_) {
                // A CR at the end of the buffer may pair with an LF still unread.
                std::size_t offset = i - pos_;
                fill();
                scan = pos_ + offset;
                base = buf_.get();
                i = scan;
                if (i + 1 == end_) {  // nothing followed: a lone CR at the end of the file
                    std::string_view line(base + pos_, i - pos_);
                    pos_ = i + 1;
                    return line;
                }
            }
            std::string_view line(base + pos_, i - pos_);
            std::size_t next = i + 1;
            if (base[i] == '\r' && next < end_ && base[next] == '\n') ++next;
            pos_ = next;
            return line;
        }
        std::size_t offset = i - pos_;
        if (!fill()) {
            std::string_view line(buf_.get() + pos_, end_ - pos_);
            pos_ = end_;
            return line;
        }
        scan = pos_ + offset;
    }
}

}  // namespace zelvane
