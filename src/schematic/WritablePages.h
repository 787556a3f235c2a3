#pragma once

#include <cstddef>

namespace zelvane {

// Asks the kernel for the pages of [at, at + bytes) ready for writing, in one call rather
// than one page fault per page at the first write to each (the pages wholly inside the
// range; MADV_POPULATE_WRITE, Linux 5.14 and later). Only a request: where the kernel
// cannot do it the pages come at their first write as before, and false is returned.
bool PopulateForWriting(void* at, std::size_t bytes) noexcept;

// The size of a huge page on x86-64 and arm64; blocks of nearly this size or more are
// mapped on their own (MapLargeBlock).
inline constexpr std::size_t kLargeBlock = std::size_t{2} << 20;

// A block that takes a huge page of its own: from 7/8 of one up, so that a block of as
// many whole records as fit in a huge page (a few bytes short of it) takes exactly one. A
// block a few bytes past a huge page would take two, the second one cleared for nothing.
constexpr bool IsLargeBlock(std::size_t bytes) {
    return bytes >= kLargeBlock - kLargeBlock / 8;
}

// As many `T` as fit in one huge page.
template <class T>
inline constexpr std::size_t kPerLargeBlock = kLargeBlock / sizeof(T);

// A block of `bytes` (IsLargeBlock) mapped on its own, starting at a multiple of
// kLargeBlock, and populated part by part: on huge pages (MADV_HUGEPAGE; on a machine where
// a page fault is dear, one fault per 2 MiB instead of one per 4 KiB) or on 4 KiB pages, as
// PageSizeChoice decides from what each has cost so far. The part past the last whole huge
// page, and the whole block where the kernel gives no huge pages, is populated in 4 KiB
// pages. A block given back is kept mapped for reuse, up to 64 MiB in all, so that its
// pages are not cleared again. Throws std::bad_alloc.
void* MapLargeBlock(std::size_t bytes);
void UnmapLargeBlock(void* at, std::size_t bytes) noexcept;

// Maps and populates one block of kLargeBlock bytes and keeps it for the next MapLargeBlock,
// unless `kept` blocks of that size are kept already or the kept blocks are full: a thread
// with nothing else to do takes the clearing of fresh pages off the thread that will write
// to them. True when it made one.
bool PrepareLargeBlock(std::size_t kept) noexcept;

}  // namespace zelvane
