#pragma once

#include <cstddef>
#include <vector>

#include "PopulatedAllocator.h"

namespace zelvane {

// Owns records in blocks of a fixed capacity. A record keeps its address until clear();
// records made one after another lie side by side in memory, so walking them in order (or
// in reverse order, as the lists do) reads memory in sequence; and only a new block costs
// an allocation, whose pages are asked for in one go.
template <class T, std::size_t BlockSize = 1024>
class RecordStore {
  public:
    T& emplace_back() {
        if (blocks_.empty() || blocks_.back().size() == BlockSize) {
            blocks_.emplace_back();
            blocks_.back().reserve(BlockSize);  // never grown past: addresses stay put
        }
        ++size_;
        return blocks_.back().emplace_back();
    }

    std::size_t size() const { return size_; }

    // The record made `index`-th since the last clear().
    T& operator[](std::size_t index) { return blocks_[index / BlockSize][index % BlockSize]; }
    const T& operator[](std::size_t index) const {
        return blocks_[index / BlockSize][index % BlockSize];
    }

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
    template <class Blocks, class F>
    static void NewestFirst(Blocks& blocks, F& f) {
        for (auto block = blocks.rbegin(); block != blocks.rend(); ++block)
            for (auto record = block->rbegin(); record != block->rend(); ++record) f(*record);
    }

    std::vector<std::vector<T, PopulatedAllocator<T>>> blocks_;
    std::size_t size_ = 0;
};

}  // namespace zelvane
