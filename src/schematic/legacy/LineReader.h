#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ByteSearch.h"
#include "FileBytes.h"
#include "FileStamp.h"

namespace zelvane {

// Reads text lines from a file. A line ends at LF, at CR LF or at a lone CR; the line end
// is not part of the line. Lines may be of any length. Reading at the end of the file
// yields an empty line without error. Read failures throw IoError.
class LineReader {
  public:
    // Reads up to `size` bytes into `buf`; returns the count, 0 at the end, or -1 with
    // errno set.
    using ReadFn = std::function<ssize_t(char* buf, std::size_t size)>;

    // Opens `fileName` for reading; throws IoError when it cannot be opened or is a FIFO,
    // a device or a socket.
    explicit LineReader(const std::string& fileName);
    // Reads through `read`; `fileName` only names the file in error texts.
    LineReader(ReadFn read, std::string fileName);
    // Reads a whole file read before, and of its lines only those in `file.index`: the
    // other lines are passed over as if they were not there.
    explicit LineReader(FileBytes file);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // True when no byte is left to read.
    bool atEnd() { return indexed_ ? nextLine_ >= index_.lines.size() : pos_ >= end_ && !fill(); }

    // The next line; the view stays valid until the next call.
    std::string_view readLine() {
        if (indexed_) {
            const std::vector<LineSpan>& lines = index_.lines;
            if (nextLine_ >= lines.size()) return {};
            // The bytes of a line a little ahead asked for now: they were written by the
            // thread that read the file, so each of their cache lines is otherwise a wait.
            if (nextLine_ + kPrefetchLines < lines.size())
                __builtin_prefetch(buf_.get() + lines[nextLine_ + kPrefetchLines].start);
            const LineSpan line = lines[nextLine_++];
            return {buf_.get() + line.start, line.size};
        }
        // Most lines end inside the buffer, before its last byte (a CR there may pair with
        // an LF not read yet): those are found here, the rest out of line.
        const char* base = buf_.get();
        if (end_ - pos_ >= 2) {
            const char* at = FindLineEnd(base + pos_, base + end_ - 1);
            if (at != base + end_ - 1) {
                const std::string_view line(base + pos_,
                                            static_cast<std::size_t>(at - base) - pos_);
                pos_ = static_cast<std::size_t>(at - base) + 1;
                if (*at == '\r' && base[pos_] == '\n') ++pos_;
                return line;
            }
        }
        return readLineSlowly();
    }

    // Passes over the lines that do not begin with `first`: the next readLine() yields the
    // next line that does, or atEnd() is true.
    void skipLinesNotStartingWith(char first);

    const std::string& fileName() const { return fileName_; }

    // For a reader of a file read before: its bytes and line index, whose memory may take
    // the next file (the reader is then at its end); else nothing.
    std::optional<FileBytes> releaseBytes();

    // For a reader opened by file name and read to its end: the file's size and time when
    // it was opened and a hash of every byte read. Otherwise an unknown stamp.
    FileStamp stamp() const;

  private:
    // The first LF or CR in [from, to), or `to` when there is none.
    static const char* FindLineEnd(const char* from, const char* to) {
        return FindEitherByte(from, to, '\n', '\r');
    }
    // Closes the file and throws IoError unless it is a regular file or a folder.
    void refuseSpecialFile();
    // Reads more bytes behind the unread ones; returns false at the end of the file.
    bool fill();
    // readLine() for a line that may go on past the bytes read so far.
    std::string_view readLineSlowly();

    static constexpr std::size_t kPrefetchLines = 16;

    ReadFn read_;
    std::string fileName_;
    int fd_ = -1;
    // Not zero-filled, and populated in one go (a deep chain of sub-sheets keeps one reader
    // per level: 64 KiB each until a longer line needs more).
    ByteBlock buf_;
    std::size_t capacity_ = 0;
    std::size_t pos_ = 0;  // first unread byte
    std::size_t end_ = 0;  // one past the last byte read
    bool eof_ = false;
    ByteHash hash_;
    struct stat opened_ {};
    bool haveOpened_ = false;
    // For a file read before: the lines to read, and the next of them.
    bool indexed_ = false;
    LineIndex index_;
    std::size_t nextLine_ = 0;
    std::size_t nextDollar_ = 0;  // in index_.dollarLines: none before it is at nextLine_ or later
};

}  // namespace zelvane
