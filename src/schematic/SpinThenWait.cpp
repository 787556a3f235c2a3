/*
 * Supplies the processor check and the pause for polling waits.
 */
#include "SpinThenWait.h"

#include <sched.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zelvane {

bool CanSpin() {
    // Asked once per process; a failed call counts as one processor.
    static const bool can = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        return ::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) >= 2;
    }();
    return can;
}

void PauseBriefly() noexcept {
#if defined(__SSE2__)
    _mm_pause();
#endif
}

}  // namespace zelvane
