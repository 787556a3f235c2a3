#include "WritablePages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <new>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace zelvane {

namespace {
std::size_t RoundUp(std::size_t bytes, std::size_t unit) {
    return (bytes + unit - 1) / unit * unit;
}

std::size_t PageSize() {
    static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return page;
}
}  // namespace

void PopulateForWriting(void* at, std::size_t bytes) noexcept {
    const std::size_t page = PageSize();
    // The whole pages inside [at, at + bytes).
    const std::size_t skip = (page - reinterpret_cast<std::uintptr_t>(at) % page) % page;
    if (skip >= bytes) return;
    const std::size_t length = (bytes - skip) / page * page;
    if (length == 0) return;
    // EINVAL on kernels before 5.14: the pages then come one fault at a time.
    ::madvise(static_cast<char*>(at) + skip, length, MADV_POPULATE_WRITE);
}

void* MapLargeBlock(std::size_t bytes) {
    const std::size_t length = RoundUp(bytes, PageSize());
    // Mapped one unit larger, then trimmed to an aligned start: a huge page needs one.
    void* mapped = ::mmap(nullptr, length + kLargeBlock, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    char* const first = static_cast<char*>(mapped);
    const std::size_t lead =
        (kLargeBlock - reinterpret_cast<std::uintptr_t>(first) % kLargeBlock) % kLargeBlock;
    char* const at = first + lead;
    if (lead != 0) ::munmap(first, lead);
    if (kLargeBlock - lead != 0) ::munmap(at + length, kLargeBlock - lead);
    ::madvise(at, length, MADV_HUGEPAGE);  // a request only: fine if refused
    PopulateForWriting(at, length);
    return at;
}

void UnmapLargeBlock(void* at, std::size_t bytes) noexcept {
    ::munmap(at, RoundUp(bytes, PageSize()));
}

}  // namespace zelvane
