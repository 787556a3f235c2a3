/*
 * Checks that PermuteContents moves component contents between records as an order vector asks.
 * Each component is filled with texts and numbers derived from its index, so the content found at
 * a position afterwards tells which source it came from. Each order runs in a fresh document, once
 * with the default threshold and once with zero.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "Document.h"
#include "PermuteContents.h"

using namespace zelvane;

namespace {

// `order` as a list of positions: position i is to receive what order[i] held.
struct Case {
    const char* name;
    std::vector<std::size_t> order;
};

std::vector<std::size_t> Shuffled(std::size_t n, unsigned seed) {
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(seed));
    return order;
}

// Every position takes from the next one and the last from position 0, which joins them all in one
// cycle: n = 3 gives {1, 2, 0}.
std::vector<std::size_t> Rotated(std::size_t n) {
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = (i + 1) % n;
    return order;
}

}  // namespace

// On one thread and on two: with two, the moves are cut at their middle, inside a cycle
// (a single long one, a random permutation's) or between two.
TEST(PermuteContents, EveryPositionGetsWhatItsSourceHeld) {
    // In {0, 3, 2, 4, 1, 5} position 1 takes from 3, 3 from 4 and 4 from 1, while 0, 2 and 5 keep
    // their own.
    const std::vector<Case> cases = {
        {"nothing moves", {0, 1, 2, 3}},
        {"two pairs, the middle between them", {1, 0, 3, 2}},
        {"one cycle through every position", Rotated(101)},
        {"one cycle, cut next to its start", Rotated(3)},
        {"a cycle and fixed positions around it", {0, 3, 2, 4, 1, 5}},
        {"random, small", Shuffled(17, 1)},
        {"random, larger", Shuffled(5000, 2)},
    };
    for (const Case& c : cases) {
        for (const std::size_t twoThreadMoves : {kTwoThreadMoves, std::size_t{0}}) {
            SCOPED_TRACE(std::string(c.name) + (twoThreadMoves == 0 ? ", two threads" : ""));
            Document doc;
            PKSheet sheet = doc.insertSheet("<root>", "a.sch");
            std::vector<PKComponent> pos;
            for (std::size_t i = 0; i < c.order.size(); ++i) {
                PKComponent r = doc.insertComponent(sheet);
                r->Reference = "R" + std::to_string(i);  // a text of its own
                r->Modified = i % 3 == 0;
                r->Unit = static_cast<std::uint32_t>(i);
                SetNamedField(*r, 1, "mpn" + std::to_string(i));
                pos.push_back(r);
            }
            // The pointers in pos still name the same records afterwards; what changes is the
            // content they hold.
            PermuteContents(pos, c.order, twoThreadMoves);
            for (std::size_t i = 0; i < c.order.size(); ++i) {
                const std::size_t from = c.order[i];
                ASSERT_EQ(pos[i]->Reference, "R" + std::to_string(from)) << "position " << i;
                EXPECT_EQ(pos[i]->Modified, from % 3 == 0);
                EXPECT_EQ(pos[i]->Unit, static_cast<std::uint32_t>(from));
                // A missing field ends the test here, before the pointer is read.
                const RecordText* mpn = FindNamedField(*pos[i], 1);
                ASSERT_NE(mpn, nullptr);
                EXPECT_EQ(*mpn, "mpn" + std::to_string(from));
            }
        }
    }
}
