#include "PageSizeChoice.h"

namespace zelvane {

namespace {

constexpr double kMiB = 1024.0 * 1024.0;

// Half the weight on the latest block: the cost follows where the kernel now takes pages
// from, and one odd block (a thread preempted meanwhile) is outweighed by the next.
double Averaged(double before, double latest) {
    return before < 0 ? latest : (before + latest) / 2;
}

}  // namespace

bool PageSizeChoice::nextHuge() {
    std::lock_guard lock(mutex_);
    ++blocks_;
    if (hugeCost_ < 0) return true;  // huge pages first, then 4 KiB pages once
    if (smallCost_ < 0) return false;
    // Huge pages also spare the processor's page-table walks for as long as the block is
    // used, which their populate time does not show: 4 KiB pages only when they cost less
    // than half as much to populate.
    const bool hugeCheaper = hugeCost_ <= kHugeAdvantage * smallCost_;
    return blocks_ % kRetryEvery == 0 ? !hugeCheaper : hugeCheaper;
}

void PageSizeChoice::populated(bool huge, std::size_t bytes, std::chrono::nanoseconds took) {
    if (bytes == 0) return;
    const double perMiB = static_cast<double>(took.count()) * kMiB / static_cast<double>(bytes);
    std::lock_guard lock(mutex_);
    double& cost = huge ? hugeCost_ : smallCost_;
    // A kind tried again after other blocks: what it cost before is stale.
    cost = huge == lastHuge_ ? Averaged(cost, perMiB) : perMiB;
    lastHuge_ = huge;
}

}  // namespace zelvane
