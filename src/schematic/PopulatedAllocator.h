#pragma once

#include <cstddef>
#include <new>

#include "WritablePages.h"

namespace zelvane {

// Allocates blocks that the first writes will fill (records, texts): aligned to pages and
// populated with PopulateForWriting; a block of nearly a huge page or more (IsLargeBlock)
// is mapped on its own, on huge pages where the kernel has them (MapLargeBlock).
template <class T>
struct PopulatedAllocator {
    using value_type = T;
    static constexpr std::align_val_t kPage{4096};

    PopulatedAllocator() noexcept = default;
    template <class U>
    PopulatedAllocator(const PopulatedAllocator<U>&) noexcept {}  // NOLINT: rebinding

    T* allocate(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        if (IsLargeBlock(bytes)) return static_cast<T*>(MapLargeBlock(bytes));
        void* at = ::operator new(bytes, kPage);
        PopulateForWriting(at, bytes);
        return static_cast<T*>(at);
    }
    void deallocate(T* at, std::size_t n) noexcept {
        const std::size_t bytes = n * sizeof(T);
        if (IsLargeBlock(bytes)) {
            UnmapLargeBlock(at, bytes);
        } else {
            ::operator delete(at, kPage);
        }
    }

    template <class U>
    friend bool operator==(const PopulatedAllocator&, const PopulatedAllocator<U>&) noexcept {
        return true;
    }
};

}  // namespace zelvane
