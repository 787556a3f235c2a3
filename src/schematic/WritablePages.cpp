#include "WritablePages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace zelvane {

void PopulateForWriting(void* at, std::size_t bytes) noexcept {
    static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // The whole pages inside [at, at + bytes).
    const std::size_t skip = (page - reinterpret_cast<std::uintptr_t>(at) % page) % page;
    if (skip >= bytes) return;
    const std::size_t length = (bytes - skip) / page * page;
    if (length == 0) return;
    // EINVAL on kernels before 5.14: the pages then come one fault at a time.
    ::madvise(static_cast<char*>(at) + skip, length, MADV_POPULATE_WRITE);
}

}  // namespace zelvane
