#pragma once

#include <cstddef>

namespace zelvane {

// Asks the kernel for the pages of [at, at + bytes) ready for writing, in one call rather
// than one page fault per page at the first write to each (the pages wholly inside the
// range; MADV_POPULATE_WRITE, Linux 5.14 and later). Only a request: where the kernel
// cannot do it the pages come at their first write as before.
void PopulateForWriting(void* at, std::size_t bytes) noexcept;

}  // namespace zelvane
