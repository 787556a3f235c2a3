#include "TextArena.h"

#include <cstring>

namespace zelvane {

namespace {
// Large enough that a big hierarchy takes few blocks, small enough that a small one wastes
// little. A long text gets a block of its own.
constexpr std::size_t kBlockSize = std::size_t{256} * 1024;
}  // namespace

std::string_view TextArena::keep(std::string_view text) {
    if (text.empty()) return {};
    char* at = room(text.size());
    std::memcpy(at, text.data(), text.size());
    return {at, text.size()};
}

char* TextArena::room(std::size_t size) {
    if (size > kBlockSize / 4) {  // a long text: the current block goes on being filled
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
        return blocks_.back().get();
    }
    if (size > left_) {
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
        next_ = blocks_.back().get();
        left_ = kBlockSize;
    }
    char* at = next_;
    next_ += size;
    left_ -= size;
    return at;
}

void TextArena::clear() {
    blocks_.clear();
    next_ = nullptr;
    left_ = 0;
}

}  // namespace zelvane
