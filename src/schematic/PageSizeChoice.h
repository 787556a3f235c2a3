#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>

namespace zelvane {

// Which pages a new large block is populated with: one huge page per 2 MiB, or 4 KiB
// pages. Hosts of one machine kind differ in which is cheaper. Where a page fault is dear,
// one fault per 2 MiB is far cheaper than 512. Where the guest hands memory that it has
// not used for a few seconds back to its host (free page reporting), the first write to
// such memory is what costs, and a huge page is taken whole from exactly that memory,
// while 4 KiB pages come first from memory that was in use a moment ago: there one fresh
// huge page has been seen to cost 20 ms, forty times its size in 4 KiB pages. Neither can
// be seen from inside, so the time each kind took to populate is measured as blocks are
// made: 4 KiB pages first, huge pages only where 4 KiB pages cost enough for them to pay
// (kHugeWorthTrying), and then the cheaper one (huge pages unless 4 KiB pages cost less
// than half as much). A kind not measured yet, or tried again now and then (the free
// memory a process gets changes as it runs), is tried on one huge page's worth of a block
// only, the rest of the block taking the kind chosen then; each try that finds the other
// kind still dearer puts the next try twice as far off. Huge pages are populated and
// measured one at a time.
class PageSizeChoice {
  public:
    // The other kind is tried on every this many-th part, and on every twice as many-th
    // (up to kLongestRetry) after each try that finds it dearer.
    static constexpr unsigned kRetryEvery = 16;
    static constexpr unsigned kLongestRetry = 256;
    // Huge pages are taken while they cost at most this many times what 4 KiB pages do.
    static constexpr double kHugeAdvantage = 2.0;
    // Nanoseconds per MiB of 4 KiB pages above which huge pages are tried at all. A fresh
    // huge page from memory the host took back has cost 20 ms, what 25–70 MiB of 4 KiB
    // pages cost where those cost 0.3–0.8 ms per MiB: most of a load's memory. Where each
    // page fault is dear (2.5 ms per MiB of 4 KiB pages), a try pays for itself at once.
    static constexpr double kHugeWorthTrying = 1.0e6;
    // A kind is tried on this much of a block (one huge page).
    static constexpr std::size_t kTryBytes = std::size_t{2} << 20;

    // The pages of the next part of a block, of which `bytes` are still to be populated.
    struct Part {
        bool huge = true;
        std::size_t bytes = 0;  // of those asked about: at most kTryBytes on huge pages or a try
        bool tried = false;     // a try of the kind not chosen, or of one not measured yet
    };
    Part next(std::size_t bytes);
    // A part from next() was populated, in `took`.
    void populated(const Part& part, std::chrono::nanoseconds took);

  private:
    bool hugeCheaper() const { return hugeCost_ <= kHugeAdvantage * smallCost_; }
    // Where 4 KiB pages cost little, a try of a huge page can cost more than huge pages
    // would ever spare: on 4 KiB pages only, until they cost more.
    bool hugeWorthTrying() const { return smallCost_ > kHugeWorthTrying; }

    std::mutex mutex_;
    // Nanoseconds per MiB of each kind: averaged over its latest parts while in use, what
    // its latest try cost while not; below 0 while not measured.
    double hugeCost_ = -1;
    double smallCost_ = -1;
    unsigned sinceTry_ = 0;              // parts since the last try
    unsigned retryEvery_ = kRetryEvery;  // parts between tries now
};

}  // namespace zelvane
