#include "TextArena.h"

#include "PopulatedAllocator.h"

namespace zelvane {

namespace {
// Large enough that a big hierarchy takes few blocks, small enough that a small one wastes
// little. A long text gets a block of its own.
constexpr std::size_t kBlockSize = std::size_t{256} * 1024;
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
    if (size > kBlockSize / 4) {
        blocks_.push_back(NewBlock(size));
        return blocks_.back().get();
    }
    blocks_.push_back(NewBlock(kBlockSize));
    next_ = blocks_.back().get();
    left_ = kBlockSize;
    return take(size);
}

void TextArena::clear() {
    blocks_.clear();
    next_ = nullptr;
    left_ = 0;
}

}  // namespace zelvane
