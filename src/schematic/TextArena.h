#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

#include "ByteBlock.h"

namespace zelvane {

// Keeps the texts a load takes, side by side in large blocks, until clear(): one
// allocation per block instead of one per text, and nothing to give back text by text.
class TextArena {
  public:
    // A copy of `text` that stays put until clear().
    std::string_view keep(std::string_view text) {
        if (text.empty()) return {};
        // The memory of the texts to come asked for ahead of their writes.
        if (left_ > kAhead) __builtin_prefetch(next_ + kAhead, 1);
        char* at = text.size() <= left_ ? take(text.size()) : room(text.size());
        std::memcpy(at, text.data(), text.size());
        return {at, text.size()};
    }

    // Gives back every block; views from keep() are gone.
    void clear();

  private:
    static constexpr std::size_t kAhead = 512;
    char* take(std::size_t size) {
        char* at = next_;
        next_ += size;
        left_ -= size;
        return at;
    }
    // Where a text of `size` bytes that does not fit in the current block goes.
    char* room(std::size_t size);

    std::vector<ByteBlock> blocks_;
    char* next_ = nullptr;
    std::size_t left_ = 0;
};

}  // namespace zelvane
