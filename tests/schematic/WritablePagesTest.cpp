#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "WritablePages.h"

using namespace zelvane;

// A thread that prepares blocks while it waits must stop: once enough are kept, and when
// the kept blocks are full of others, so that a block made would be unmapped at once.
TEST(WritablePages, PreparingBlocksStopsWhenEnoughAreKeptOrNoneWouldBe) {
    int made = 0;
    while (made < 100 && PrepareLargeBlock(3)) ++made;
    EXPECT_LE(made, 3);
    EXPECT_FALSE(PrepareLargeBlock(3));

    // A prepared block serves the next request of its size, ready for writing.
    void* block = MapLargeBlock(kLargeBlock);
    std::memset(block, 0x5A, kLargeBlock);
    UnmapLargeBlock(block, kLargeBlock);

    // Kept blocks of another size fill what is kept: nothing more is made.
    std::vector<void*> others;
    for (int i = 0; i < 20; ++i) others.push_back(MapLargeBlock(2 * kLargeBlock));
    for (void* other : others) UnmapLargeBlock(other, 2 * kLargeBlock);
    EXPECT_FALSE(PrepareLargeBlock(100));
}
