#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // True when no byte is left to read.
    bool atEnd();

    // The next line; the view stays valid until the next call.
    std::string_view readLine();

    const std::string& fileName() const { return fileName_; }

    // For a reader opened by file name and read to its end: the file's size and time when
    // it was opened and a hash of every byte read. Otherwise an unknown stamp.
    FileStamp stamp() const;

  private:
    // Closes the file and throws IoError unless it is a regular file or a folder.
    void refuseSpecialFile();
    // Reads more bytes behind the unread ones; returns false at the end of the file.
    bool fill();
    // Position of the first byte `c` at or after `from`, or end_ when there is none. `next`
    // keeps the answer for the following lines until they pass it, so each byte is searched
    // once for LF and once for CR, however short the lines are.
    std::size_t find(char c, std::size_t from, std::size_t& next);

    ReadFn read_;
    std::string fileName_;
    int fd_ = -1;
    // Not zero-filled: a deep chain of sub-sheets keeps one reader per level, and only the
    // bytes actually read should cost memory.
    std::unique_ptr<char[]> buf_;
    std::size_t capacity_ = 0;
    std::size_t pos_ = 0;  // first unread byte
    std::size_t end_ = 0;  // one past the last byte read
    bool eof_ = false;
    static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);
    std::size_t nextLf_ = kUnknown;  // see find(); unknown again after every fill()
    std::size_t nextCr_ = kUnknown;
    ByteHash hash_;
    struct stat opened_ {};
    bool haveOpened_ = false;
};

}  // namespace zelvane
