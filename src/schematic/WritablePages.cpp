#include "WritablePages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace zelvane {

void PopulateForWriting(void* at, std::size_t bytes) noexcept {
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto from = reinterpret_cast<std::uintptr_t>(at);
    const std::uintptr_t first = (from + page - 1) & ~(page - 1);
    const std::uintptr_t end = (from + bytes) & ~(page - 1);
    if (end <= first) return;
    // EINVAL on kernels before 5.14: the pages then come one fault at a time.
    ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}

}  // namespace zelvane
