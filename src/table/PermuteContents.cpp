#include "PermuteContents.h"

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

struct Cycle {
    std::size_t start;
    std::size_t length;
};

// A stretch of a cycle: `steps` positions from `from` on each receive the content of the
// position after it on the cycle, the last of them `last` (the content, set aside, that
// held the position after the stretch).
struct Stretch {
    std::size_t from;
    std::size_t steps;
    TKComponent* last;
};

// The records of a cycle lie anywhere in memory, so each is asked for several steps ahead
// of its move, the wait for memory overlapping the moves before it.
void MoveStretch(const std::vector<PKComponent>& pos, const std::vector<std::size_t>& order,
                 const Stretch& stretch) {
    constexpr int kAhead = 8;
    std::size_t ahead = stretch.from;
    std::size_t aheadLeft = stretch.steps - 1;  // positions after `from` whose content moves
    auto stepAhead = [&] {
        if (aheadLeft == 0) return;
        --aheadLeft;
        ahead = order[ahead];
        PrefetchRecord(pos[ahead]);
    };
    for (int i = 0; i < kAhead; ++i) stepAhead();
    std::size_t j = stretch.from;
    for (std::size_t step = 1; step < stretch.steps; ++step) {
        const std::size_t next = order[j];
        stepAhead();
        MoveContents(*pos[j], *pos[next]);
        j = next;
    }
    MoveContents(*pos[j], *stretch.last);
}

// Whole cycles, each first content set aside.
void MoveCycles(const std::vector<PKComponent>& pos, const std::vector<std::size_t>& order,
                const Cycle* first, const Cycle* end) {
    TKComponent aside;
    for (const Cycle* c = first; c != end; ++c) {
        MoveContents(aside, *pos[c->start]);
        MoveStretch(pos, order, {c->start, c->length, &aside});
    }
}

// The cycles of the permutation that move anything, and the number of contents they move.
std::vector<Cycle> CyclesOf(const std::vector<std::size_t>& order, std::size_t& moves) {
    std::vector<Cycle> cycles;
    std::vector<bool> seen(order.size());
    moves = 0;
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (seen[start] || order[start] == start) continue;
        std::size_t length = 0;
        std::size_t j = start;
        do {
            seen[j] = true;
            j = order[j];
            ++length;
        } while (j != start);
        cycles.push_back({start, length});
        moves += length;
    }
    return cycles;
}

}  // namespace

void PermuteContents(const std::vector<PKComponent>& pos, const std::vector<std::size_t>& order,
                     std::size_t twoThreadMoves) {
    std::size_t moves = 0;
    const std::vector<Cycle> cycles = CyclesOf(order, moves);
    if (moves == 0) return;
    const Cycle* begin = cycles.data();
    const Cycle* end = begin + cycles.size();
    if (moves < twoThreadMoves || std::thread::hardware_concurrency() < 2) {
        MoveCycles(pos, order, begin, end);
        return;
    }
    // The cycle across the middle of the moves, and how many of its moves come before it.
    const std::size_t half = moves / 2;
    const Cycle* middle = begin;
    std::size_t before = 0;
    while (before + middle->length <= half) before += (middle++)->length;
    const std::size_t cut = half - before;  // 0: the whole cycle goes to the second half
    const std::size_t rest = middle->length - cut;
    std::size_t restFrom = middle->start;
    for (std::size_t i = 0; i < cut; ++i) restFrom = order[restFrom];
    // Both parts' first contents are set aside before either part moves anything.
    TKComponent firstAside, restAside;
    MoveContents(firstAside, *pos[middle->start]);
    if (cut != 0) MoveContents(restAside, *pos[restFrom]);

    auto firstHalf = [&] {
        MoveCycles(pos, order, begin, middle);
        if (cut != 0) MoveStretch(pos, order, {middle->start, cut, &restAside});
    };
    auto secondHalf = [&] {
        MoveStretch(pos, order, {restFrom, rest, &firstAside});
        MoveCycles(pos, order, middle + 1, end);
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
