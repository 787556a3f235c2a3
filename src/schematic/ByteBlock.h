#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "PopulatedAllocator.h"

namespace zelvane {

// Gives a block from PopulatedAllocator back to it; knows the block's size.
struct ByteBlockFree {
    std::size_t size = 0;
    void operator()(char* bytes) const noexcept {
        PopulatedAllocator<char>().deallocate(bytes, size);
    }
};

// Bytes that the first writes will fill (a file read whole, a load's texts): populated in
// one go, and a block of a huge page or more on huge pages.
using ByteBlock = std::unique_ptr<char[], ByteBlockFree>;

// A whole file's bytes as a string, in the same kind of memory.
using FileText = std::basic_string<char, std::char_traits<char>, PopulatedAllocator<char>>;

inline ByteBlock NewByteBlock(std::size_t size) {
    return ByteBlock(PopulatedAllocator<char>().allocate(size), ByteBlockFree{size});
}

}  // namespace zelvane
