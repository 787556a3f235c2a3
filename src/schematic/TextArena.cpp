#include "TextArena.h"

#include "PopulatedAllocator.h"

namespace zelvane {

namespace {
// The first block is small, so that a small document wastes little; every later one fills
// a huge page. A long text gets a block of its own.
constexpr std::size_t kFirstBlock = std::size_t{256} * 1024;
constexpr std::size_t kLaterBlock = kLargeBlock;
}  // namespace

void TextArena::BlockFree::operator()(char* bytes) const noexcept {
    PopulatedAllocator<char>().deallocate(bytes, size);
}

TextArena::Block TextArena::NewBlock(std::size_t size) {
    return Block(PopulatedAllocator<char>().allocate(size), BlockFree{size});
}

// A long text gets a block of its own and the current block goes on being filled; else the
// text starts a new current block.
char* TextArena::room(std::size_t size) {
    const std::size_t blockSize = blocks_.empty() ? kFirstBlock : kLaterBlock;
    if (size > blockSize / 4) {
        blocks_.push_back(NewBlock(size));
        return blocks_.back().get();
    }
    blocks_.push_back(NewBlock(blockSize));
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
