#pragma once

#include <cstddef>
#include <vector>

#include "TKComponent.h"

namespace zelvane {

// From this many contents to move, two threads share the moves: below it, starting a
// thread costs more than it spares.
inline constexpr std::size_t kTwoThreadMoves = 16384;

// Moves record contents so that position i receives what position order[i] held before
// (`order` is a permutation of the positions of `pos`). Along each cycle of the permutation,
// its first content waits aside while the others move up one step each. With at least
// `twoThreadMoves` contents to move (and two cores), the cycles are shared out between two
// threads in two halves of the moves, the cycle across the middle cut in two: each part of
// it starts with its own content set aside, and ends with the other part's.
void PermuteContents(const std::vector<PKComponent>& pos, const std::vector<std::size_t>& order,
                     std::size_t twoThreadMoves = kTwoThreadMoves);

}  // namespace zelvane
