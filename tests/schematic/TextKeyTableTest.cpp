// The flat table behind edit groups and twin time stamps: a text must always find the
// Serial it was first added with, whatever the tags, the growth of the array or a clear().
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "TextKeyTable.h"

using namespace zelvane;

namespace {

// Texts by Serial, as the document's records give them to the table.
struct Texts {
    std::vector<std::string> bySerial;
    std::uint32_t findOrAdd(TextKeyTable& table, const std::string& text) {
        const auto serial = static_cast<std::uint32_t>(bySerial.size());
        bySerial.push_back(text);
        return table.findOrAdd(text, serial,
                               [&](std::uint32_t s) -> std::string_view { return bySerial[s]; });
    }
};

// Two different texts with the same tag, found by trying references in turn.
std::pair<std::string, std::string> TwoTextsOfOneTag() {
    std::unordered_map<std::uint32_t, std::string> seen;
    for (int i = 0;; ++i) {
        std::string text = std::string("R").append(std::to_string(i));
        auto [it, added] = seen.try_emplace(TextKeyTable::Tag(text), text);
        if (!added) return {it->second, text};
    }
}

}  // namespace

TEST(TextKeyTable, EachTextFindsTheSerialItWasFirstAddedWithAcrossGrowth) {
    TextKeyTable table;
    Texts texts;
    // Far more than the first array holds; each text twice, the second time later.
    constexpr int kCount = 5000;
    for (int i = 0; i < kCount; ++i)
        EXPECT_EQ(texts.findOrAdd(table, std::string("C").append(std::to_string(i))),
                  static_cast<std::uint32_t>(i));
    for (int i = 0; i < kCount; ++i)
        EXPECT_EQ(texts.findOrAdd(table, std::string("C").append(std::to_string(i))),
                  static_cast<std::uint32_t>(i));
    // The empty text and texts that differ only past their first eight bytes are texts too.
    const std::uint32_t empty = texts.findOrAdd(table, "");
    EXPECT_EQ(texts.findOrAdd(table, ""), empty);
    const std::uint32_t a = texts.findOrAdd(table, "LongReference_A");
    const std::uint32_t b = texts.findOrAdd(table, "LongReference_B");
    EXPECT_NE(a, b);
    EXPECT_EQ(texts.findOrAdd(table, "LongReference_B"), b);
}

TEST(TextKeyTable, TextsOfOneTagAreToldApartByTheirBytes) {
    const auto [first, second] = TwoTextsOfOneTag();
    ASSERT_NE(first, second);
    TextKeyTable table;
    Texts texts;
    const std::uint32_t f = texts.findOrAdd(table, first);
    const std::uint32_t s = texts.findOrAdd(table, second);
    EXPECT_NE(f, s);
    EXPECT_EQ(texts.findOrAdd(table, second), s);
    EXPECT_EQ(texts.findOrAdd(table, first), f);
}

TEST(TextKeyTable, ReplaceMovesOneTextOnlyAndClearForgetsEveryText) {
    const auto [first, second] = TwoTextsOfOneTag();
    TextKeyTable table;
    Texts texts;
    const std::uint32_t f = texts.findOrAdd(table, first);
    const std::uint32_t s = texts.findOrAdd(table, second);
    const std::uint32_t later = texts.findOrAdd(table, first);
    ASSERT_EQ(later, f);
    table.replace(first, f, 7);
    texts.bySerial.resize(8);
    texts.bySerial[7] = first;
    EXPECT_EQ(texts.findOrAdd(table, first), 7u);
    EXPECT_EQ(texts.findOrAdd(table, second), s);  // its neighbour of the same tag stays

    for (int i = 0; i < 100000; ++i)
        texts.findOrAdd(table, std::string("U").append(std::to_string(i)));
    table.clear();
    const auto next = static_cast<std::uint32_t>(texts.bySerial.size());
    EXPECT_EQ(texts.findOrAdd(table, first), next);
    EXPECT_EQ(texts.findOrAdd(table, "U5"), next + 1);
}

// A tag comes from the text's own bytes, every one of them, and from nothing after it:
// texts of each length up to 17 at the very end of a heap block (where a read past them
// is a fault the sanitizer reports), and followed by other bytes elsewhere, give one tag;
// a change of any one byte gives another.
TEST(TextKeyTable, ATagReadsEveryByteOfItsTextAndNoOther) {
    for (std::size_t size = 1; size <= 17; ++size) {
        std::string text;
        for (std::size_t i = 0; i < size; ++i) text += static_cast<char>('a' + i);
        const auto exact = std::make_unique<char[]>(size);
        std::copy(text.begin(), text.end(), exact.get());
        const std::uint32_t tag = TextKeyTable::Tag({exact.get(), size});
        for (const char after : {'\0', 'x', '\xff'}) {
            std::string longer = text + std::string(8, after);
            EXPECT_EQ(TextKeyTable::Tag(std::string_view(longer).substr(0, size)), tag)
                << size << " followed by " << int{after};
        }
        for (std::size_t i = 0; i < size; ++i) {
            std::string other = text;
            other[i] = 'Z';
            EXPECT_NE(TextKeyTable::Tag(other), tag) << size << ", byte " << i;
        }
    }
}
