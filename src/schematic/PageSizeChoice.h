#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>

namespace zelvane {

// Which pages the next large block is populated with: one huge page per 2 MiB, or 4 KiB
// pages. Hosts of one machine kind differ in which is cheaper. Where a page fault is dear,
// one fault per 2 MiB is far cheaper than 512. Where the guest hands memory that it has
// not used for a few seconds back to its host (free page reporting), the first write to
// such memory is what costs, and a huge page is taken whole from exactly that memory,
// while 4 KiB pages come first from memory that was in use a moment ago. Neither can be
// seen from inside, so the time each kind took to populate is measured as blocks are
// made, the cheaper one is taken (huge pages unless 4 KiB pages cost less than half as
// much), and the other is tried again now and then, since the free memory a process gets
// changes as it runs.
class PageSizeChoice {
  public:
    // Every this many blocks, the kind that costs more is tried again.
    static constexpr unsigned kRetryEvery = 16;
    // Huge pages are taken while they cost at most this many times what 4 KiB pages do.
    static constexpr double kHugeAdvantage = 2.0;

    // True: populate the next block on huge pages.
    bool nextHuge();
    // A block of `bytes` was populated on pages of the kind given, in `took`.
    void populated(bool huge, std::size_t bytes, std::chrono::nanoseconds took);

  private:
    std::mutex mutex_;
    // Nanoseconds per MiB: of the kind in use averaged over its latest blocks, of the other
    // what its latest try cost; below 0 while not measured.
    double hugeCost_ = -1;
    double smallCost_ = -1;
    unsigned blocks_ = 0;
    bool lastHuge_ = true;  // the kind of the block measured last
};

}  // namespace zelvane
