#include "PermuteContents.h"

#include <cstdint>
#include <limits>
#include <system_error>
#include <thread>

namespace zelvane {

namespace {

// Starts reading the whole of a record into the cache (it spans several cache lines).
void PrefetchRecord(const TKComponent* c) {
    constexpr std::size_t kLine = 64;
    const auto* bytes = reinterpret_cast<const char*>(c);
    for (std::size_t at = 0; at < sizeof(TKComponent); at += kLine) __builtin_prefetch(bytes + at);
    __builtin_prefetch(bytes + sizeof(TKComponent) - 1);
}

// A cycle of the permutation: `length` records from `at` on in the cycle's walk.
struct Cycle {
    std::size_t at;
    std::size_t length;
};

// The records of every cycle that moves anything, each cycle's in the order of its walk
// (position j, then order[j], ...), and where each cycle begins among them.
struct Cycles {
    std::vector<PKComponent> walk;
    std::vector<Cycle> list;
};

// A stretch of a cycle's walk: each of its `steps` records receives the content of the
// record after it, the last of them `last` (the content, set aside, that held the record
// after the stretch).
struct Stretch {
    const PKComponent* from;
    std::size_t steps;
    TKComponent* last;
};

// The records lie anywhere in memory, so each is asked for several moves ahead of its
// move, the wait for memory overlapping the moves before it.
void MoveStretch(const Stretch& stretch) {
    constexpr std::size_t kAhead = 16;
    const PKComponent* walk = stretch.from;
    const std::size_t steps = stretch.steps;
    for (std::size_t k = 1; k < steps && k <= kAhead; ++k) PrefetchRecord(walk[k]);
    for (std::size_t k = 0; k + 1 < steps; ++k) {
        if (k + 1 + kAhead < steps) PrefetchRecord(walk[k + 1 + kAhead]);
        MoveContents(*walk[k], *walk[k + 1]);
    }
    MoveContents(*walk[steps - 1], *stretch.last);
}

// Whole cycles, each first content set aside.
void MoveCycles(const Cycles& cycles, const Cycle* first, const Cycle* end) {
    TKComponent aside;
    for (const Cycle* c = first; c != end; ++c) {
        const PKComponent* from = cycles.walk.data() + c->at;
        MoveContents(aside, **from);
        MoveStretch({from, c->length, &aside});
    }
}

// Walking a cycle is a chain of dependent reads of `order` at scattered positions; `next`
// is a copy of it in 32-bit numbers (half the bytes: at 200,000 components it stays in a
// core's own cache while the walk writes out the records it passes), or `order` itself.
template <class Next>
Cycles WalkCycles(const std::vector<PKComponent>& pos, const Next& next) {
    Cycles cycles;
    cycles.walk.reserve(next.size());
    std::vector<bool> seen(next.size());
    for (std::size_t start = 0; start < next.size(); ++start) {
        if (seen[start] || next[start] == start) continue;
        const std::size_t at = cycles.walk.size();
        std::size_t j = start;
        do {
            seen[j] = true;
            cycles.walk.push_back(pos[j]);
            j = next[j];
        } while (j != start);
        cycles.list.push_back({at, cycles.walk.size() - at});
    }
    return cycles;
}

Cycles CyclesOf(const std::vector<PKComponent>& pos, const std::vector<std::size_t>& order) {
    if (order.size() > std::numeric_limits<std::uint32_t>::max()) return WalkCycles(pos, order);
    return WalkCycles(pos, std::vector<std::uint32_t>(order.begin(), order.end()));
}

}  // namespace

void PermuteContents(const std::vector<PKComponent>& pos, const std::vector<std::size_t>& order,
                     std::size_t twoThreadMoves) {
    const Cycles cycles = CyclesOf(pos, order);
    const std::size_t moves = cycles.walk.size();
    if (moves == 0) return;
    const Cycle* begin = cycles.list.data();
    const Cycle* end = begin + cycles.list.size();
    if (moves < twoThreadMoves || std::thread::hardware_concurrency() < 2) {
        MoveCycles(cycles, begin, end);
        return;
    }
    // The cycle across the middle of the moves, and how many of its moves come before it.
    const std::size_t half = moves / 2;
    const Cycle* middle = begin;
    while (middle->at + middle->length <= half) ++middle;
    const std::size_t cut = half - middle->at;  // 0: the whole cycle goes to the second half
    const PKComponent* first = cycles.walk.data() + middle->at;
    const PKComponent* rest = first + cut;
    // Both parts' first contents are set aside before either part moves anything.
    TKComponent firstAside, restAside;
    MoveContents(firstAside, **first);
    if (cut != 0) MoveContents(restAside, **rest);

    auto firstHalf = [&] {
        MoveCycles(cycles, begin, middle);
        if (cut != 0) MoveStretch({first, cut, &restAside});
    };
    auto secondHalf = [&] {
        MoveStretch({rest, middle->length - cut, &firstAside});
        MoveCycles(cycles, middle + 1, end);
    };
    std::thread other;
    try {
        other = std::thread(secondHalf);
    } catch (const std::system_error&) {  // no second thread: one after the other
        firstHalf();
        secondHalf();
        return;
    }
    firstHalf();
    other.join();
}

}  // namespace zelvane
