#pragma once

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

namespace zelvane {

// Owns records in blocks. A record keeps its address until clear(); records made one after
// another lie side by side in memory, so walking them in order (or in reverse order, as the
// lists do) reads memory in sequence; and only a new block costs an allocation.
//
// Blocks double in size up to 2 MiB; those of 2 MiB are aligned to it and offered to the
// kernel for transparent huge pages, so that a large load takes its records' memory in a
// few hundred page faults rather than hundreds of thousands.
template <class T>
class RecordStore {
  public:
    RecordStore() = default;
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;
    ~RecordStore() { clear(); }

    T& emplace_back() {
        if (blocks_.empty() || blocks_.back().used == blocks_.back().capacity) addBlock();
        Block& b = blocks_.back();
        T* record = new (b.records + b.used) T();
        ++b.used;
        ++size_;
        return *record;
    }

    std::size_t size() const { return size_; }

    void clear() {
        for (Block& b : blocks_) {
            for (std::size_t i = 0; i < b.used; ++i) b.records[i].~T();
            std::free(b.records);  // from std::aligned_alloc
        }
        blocks_.clear();
        size_ = 0;
    }

  private:
    static constexpr std::size_t kHugeBytes = std::size_t{2} << 20U;
    static constexpr std::size_t kFirstCapacity = 64;
    static constexpr std::size_t kHugeCapacity = std::max<std::size_t>(kHugeBytes / sizeof(T), 1);

    struct Block {
        T* records = nullptr;
        std::size_t capacity = 0;
        std::size_t used = 0;
    };

    void addBlock() {
        const std::size_t capacity =
            blocks_.empty() ? kFirstCapacity
                            : std::min(blocks_.back().capacity * 2, kHugeCapacity);
        const bool huge = capacity == kHugeCapacity;
        // Nothing may throw once the block is taken.
        if (blocks_.size() == blocks_.capacity()) blocks_.reserve(2 * blocks_.size() + 1);
        void* memory = huge ? std::aligned_alloc(kHugeBytes, kHugeBytes)
                            : std::aligned_alloc(alignof(T), capacity * sizeof(T));
        if (!memory) throw std::bad_alloc();
        if (huge) ::madvise(memory, kHugeBytes, MADV_HUGEPAGE);  // advice: failure is harmless
        blocks_.push_back({static_cast<T*>(memory), capacity, 0});
    }

    std::vector<Block> blocks_;
    std::size_t size_ = 0;
};

}  // namespace zelvane
