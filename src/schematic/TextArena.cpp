#include "TextArena.h"

#include "WritablePages.h"

namespace zelvane {

namespace {
// The first block is small, so that a small document wastes little; every later one fills
// a huge page. A long text gets a block of its own.
constexpr std::size_t kFirstBlock = std::size_t{256} * 1024;
constexpr std::size_t kLaterBlock = kLargeBlock;
}  // namespace

// A long text gets a block of its own and the current block goes on being filled; else the
// text starts a new current block.
char* TextArena::room(std::size_t size) {
    const std::size_t blockSize = blocks_.empty() ? kFirstBlock : kLaterBlock;
    if (size > blockSize / 4) {
        blocks_.push_back(NewByteBlock(size));
        return blocks_.back().get();
    }
    blocks_.push_back(NewByteBlock(blockSize));
    next_ = blocks_.back().get();
    left_ = blockSize;
    return take(size);
}

void TextArena::clear() {
    blocks_.clear();
    next_ = nullptr;
    left_ = 0;
}

}  // namespace zelvane
