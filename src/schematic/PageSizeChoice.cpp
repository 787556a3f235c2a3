#include "PageSizeChoice.h"

#include <algorithm>

namespace zelvane {

namespace {

constexpr double kMiB = 1024.0 * 1024.0;

// Half the weight on the latest part: the cost follows where the kernel now takes pages
// from, and one odd part (a thread preempted meanwhile) is outweighed by the next.
double Averaged(double before, double latest) {
    return before < 0 ? latest : (before + latest) / 2;
}

}  // namespace

PageSizeChoice::Part PageSizeChoice::next(std::size_t bytes) {
    std::lock_guard lock(mutex_);
    const std::size_t tryBytes = std::min(bytes, kTryBytes);
    if (smallCost_ < 0) return {false, tryBytes, true};  // 4 KiB pages first
    if (!hugeWorthTrying()) return {false, bytes, false};
    if (hugeCost_ < 0) return {true, tryBytes, true};
    const bool huge = hugeCheaper();
    if (++sinceTry_ >= retryEvery_) {
        sinceTry_ = 0;
        return {!huge, tryBytes, true};
    }
    // Huge pages one at a time, each measured: where the kernel's huge pages run out of
    // those freed a moment ago, the next ones cost many times more, and the rest of the
    // block goes to 4 KiB pages from the first such one on.
    return {huge, huge ? tryBytes : bytes, false};
}

void PageSizeChoice::populated(const Part& part, std::chrono::nanoseconds took) {
    if (part.bytes == 0) return;
    const double perMiB =
        static_cast<double>(took.count()) * kMiB / static_cast<double>(part.bytes);
    std::lock_guard lock(mutex_);
    double& cost = part.huge ? hugeCost_ : smallCost_;
    if (!part.tried) {
        cost = Averaged(cost, perMiB);
        return;
    }
    // A kind tried after other parts: what it cost before is stale.
    const bool measured = hugeCost_ >= 0 && smallCost_ >= 0;
    const bool before = hugeCheaper();
    cost = perMiB;
    if (!measured) return;
    // Still the dearer one: tried again later than this time; else soon, as it now is the
    // kind in use and the other one's cost may have changed as well.
    retryEvery_ = hugeCheaper() == before ? std::min(2 * retryEvery_, kLongestRetry) : kRetryEvery;
}

}  // namespace zelvane
