// The blocks that hold a load's records and texts: every record and text keeps its address
// and bytes while later ones are added, across the small first block and the large later
// ones (mapped on their own).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "RecordStore.h"
#include "TextArena.h"

using namespace zelvane;

namespace {
struct Record {
    std::uint64_t serial = 0;
    std::array<char, 56> rest{};
};
}  // namespace

TEST(RecordStore, RecordsKeepTheirAddressAndIndexAcrossBlocksOfBothSizes) {
    RecordStore<Record, 4> store;
    using Store = decltype(store);
    // The first block, two whole later ones and part of a third.
    const std::size_t count = 4 + 2 * Store::kLaterBlock + 3;
    std::vector<const Record*> made;
    for (std::size_t i = 0; i < count; ++i) {
        Record& r = store.emplace_back();
        r.serial = i;
        made.push_back(&r);
    }
    ASSERT_EQ(store.size(), count);
    for (std::size_t i = 0; i < count; ++i) {
        ASSERT_EQ(&store[i], made[i]) << i;
        ASSERT_EQ(store[i].serial, i);
    }
    std::size_t expected = count;
    store.forEachNewestFirst([&](const Record& r) { ASSERT_EQ(r.serial, --expected); });
    EXPECT_EQ(expected, 0U);

    store.clear();
    EXPECT_EQ(store.size(), 0U);
    store.emplace_back().serial = 7;
    EXPECT_EQ(store[0].serial, 7U);
}

TEST(TextArena, KeptTextsStayIntactAcrossBlocksLongTextsIncluded) {
    TextArena arena;
    std::vector<std::pair<std::string_view, std::string>> kept;
    // Enough short texts for several blocks, with texts longer than a quarter block between.
    for (int i = 0; i < 400000; ++i) {
        std::string text = "C" + std::to_string(i);
        if (i % 100000 == 50) text.assign(std::size_t{3} << 20, static_cast<char>('a' + i % 26));
        kept.emplace_back(arena.keep(text), text);
    }
    EXPECT_TRUE(arena.keep("").empty());
    for (const auto& [view, text] : kept) ASSERT_EQ(view, text);
}
