#pragma once

#include <cstddef>
#include <new>

#include "WritablePages.h"

namespace zelvane {

// Allocates blocks that the first writes will fill (records, texts): aligned to pages and
// populated with PopulateForWriting.
template <class T>
struct PopulatedAllocator {
    using value_type = T;
    static constexpr std::align_val_t kPage{4096};

    PopulatedAllocator() noexcept = default;
    template <class U>
    PopulatedAllocator(const PopulatedAllocator<U>&) noexcept {}  // NOLINT: rebinding

    T* allocate(std::size_t n) {
        void* at = ::operator new(n * sizeof(T), kPage);
        PopulateForWriting(at, n * sizeof(T));
        return static_cast<T*>(at);
    }
    void deallocate(T* at, std::size_t /*n*/) noexcept { ::operator delete(at, kPage); }

    template <class U>
    friend bool operator==(const PopulatedAllocator&, const PopulatedAllocator<U>&) noexcept {
        return true;
    }
};

}  // namespace zelvane
