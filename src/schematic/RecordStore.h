#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "PopulatedAllocator.h"

namespace zelvane {

// Owns records in blocks. A record keeps its address until clear(); records made one after
// another lie side by side in memory, so walking them in order (or in reverse order, as
// the lists do) reads memory in sequence; and only a new block costs an allocation, whose
// pages are asked for in one go. The first block holds FirstBlock records, so a small
// document takes little memory; every later one fills a huge page.
template <class T, std::size_t FirstBlock = 1024>
class RecordStore {
  public:
    // One huge page.
    static constexpr std::size_t kLaterBlock = std::max(FirstBlock, kPerLargeBlock<T>);

    T& emplace_back() {
        if (blocks_.empty() || blocks_.back().size() == blocks_.back().capacity()) {
            blocks_.emplace_back();
            // Never grown past: addresses stay put.
            blocks_.back().reserve(blocks_.size() == 1 ? FirstBlock : kLaterBlock);
        }
        ++size_;
        return blocks_.back().emplace_back();
    }

    std::size_t size() const { return size_; }

    // The record made `index`-th since the last clear().
    T& operator[](std::size_t index) { return At(blocks_, index); }
    const T& operator[](std::size_t index) const { return At(blocks_, index); }

    // Calls f on every record, the last made first.
    template <class F>
    void forEachNewestFirst(F&& f) {
        NewestFirst(blocks_, f);
    }
    template <class F>
    void forEachNewestFirst(F&& f) const {
        NewestFirst(blocks_, f);
    }

    void clear() {
        blocks_.clear();
        size_ = 0;
    }

  private:
    template <class Blocks>
    static auto& At(Blocks& blocks, std::size_t index) {
        if (index < FirstBlock) return blocks[0][index];
        index -= FirstBlock;
        return blocks[1 + index / kLaterBlock][index % kLaterBlock];
    }
    template <class Blocks, class F>
    static void NewestFirst(Blocks& blocks, F& f) {
        for (auto block = blocks.rbegin(); block != blocks.rend(); ++block)
            for (auto record = block->rbegin(); record != block->rend(); ++record) f(*record);
    }

    std::vector<std::vector<T, PopulatedAllocator<T>>> blocks_;
    std::size_t size_ = 0;
};

}  // namespace zelvane
