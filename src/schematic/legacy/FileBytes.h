#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ByteBlock.h"
#include "FileStamp.h"

namespace zelvane {

// Where a line of a text starts and how many bytes it has, its line end left out.
struct LineSpan {
    std::uint32_t start = 0;
    std::uint32_t size = 0;
};

// A whole file as read at once, and the lines of it that are to be read.
struct FileBytes {
    std::string name;
    struct stat opened {};  // the file's state when it was opened
    ByteBlock bytes;
    std::size_t size = 0;
    std::size_t capacity = 0;  // of `bytes`
    ByteHash hash;             // fed with every byte
    std::vector<LineSpan> lines;
};

// The lines of `text` (under 4 GiB), cut as LineReader cuts them, that are to be read: the
// first line, and every other line that begins with one of the bytes of `starts`.
std::vector<LineSpan> IndexLines(std::string_view text, std::string_view starts);
// The same into `lines`, with `every` for the lines not yet sorted out: both keep their
// memory from call to call.
void IndexLines(std::string_view text, std::string_view starts, std::vector<LineSpan>& every,
                std::vector<LineSpan>& lines);

}  // namespace zelvane
