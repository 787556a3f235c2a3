#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string>

#include "ByteBlock.h"
#include "FileStamp.h"
#include "LineIndexer.h"

namespace zelvane {

// A whole file as read at once, and the lines of it that are to be read.
struct FileBytes {
    std::string name;
    struct stat opened {};  // the file's state when it was opened
    ByteBlock bytes;
    std::size_t size = 0;
    std::size_t capacity = 0;  // of `bytes`
    ByteHash hash;             // fed with every byte
    LineIndex index;           // the lines to be read
};

}  // namespace zelvane
