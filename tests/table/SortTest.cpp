/*
 * Checks SortComponents against orders worked out by hand and against PassSort, a slow sort that
 * reaches the required result by plain exchanges. For that comparison two documents get identical
 * contents, each goes through one of the sorts, and Dump turns both into lines that must be equal.
 * Sorting moves contents between records while the list positions stay, so excluded records,
 * groups and the lookups by Ref and serial are checked as well.
 */
#include <gtest/gtest.h>

#include <random>

#include "SortComponents.h"

using namespace zelvane;

namespace {

struct Item {
    std::string ref, value;
    bool included = true;
    bool modified = false;
};

// Builds a document whose list order is the order of `items`.
void Fill(Document& doc, const std::vector<Item>& items) {
    PKSheet sheet = doc.insertSheet("<root>", "a.sch");
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        PKComponent c = doc.insertComponent(sheet);
        c->Reference = it->ref;
        c->Value = it->value;
        c->Part = it->ref.substr(0, 1);
        c->Included = it->included;
        c->Modified = it->modified;
    }
}

std::vector<std::string> Refs(const Document& doc) {
    std::vector<std::string> out;
    doc.forEachComponent([&](const TKComponent& c) { out.push_back(c.Reference.str()); });
    return out;
}

// The repeated-pass sort, step by step: each pass ends at its first exchange.
void PassSort(Document& doc, int sortMethod) {
    if (!doc.fComp()) return;
    // Code 14 splits into descending and column 4, code 4 into ascending and column 4.
    const bool desc = sortMethod > 10;
    const int col = desc ? sortMethod - 10 : sortMethod;
    bool exchanged = true;
    while (exchanged) {
        exchanged = false;
        // After an exchange the walk starts again at the head, and the sort is done when a whole
        // pass finds nothing to exchange.
        for (PKComponent a = doc.fComp(); a && !exchanged; a = a->ps) {
            // Excluded records are passed over here and when b is sought, so a is compared with
            // the next included record and excluded ones are never moved.
            if (!a->Included) continue;
            PKComponent b = a->ps;
            while (b && !b->Included) b = b->ps;
            if (!b) break;
            // Compare must be false for equal keys in both argument orders. That keeps ties in
            // their previous order, and without it two equal records would be exchanged without
            // end.
            bool out = desc ? Compare(*b, *a, col) : Compare(*a, *b, col);
            if (out) {
                ExchangeContents(*a, *b);
                exchanged = true;
            }
        }
    }
}

std::vector<std::string> Dump(const Document& doc) {
    std::vector<std::string> out;
    doc.forEachComponent([&](const TKComponent& c) {
        // No test text holds a |, so two records that differ in a dumped field can't give the same
        // line.
        out.push_back(c.SheetName + "|" + c.Reference + "|" + c.Part + "|" + c.Value + "|" + c.Footpr + "|" +
                      c.UserField + "|" + (c.Modified ? "M" : "-") + (c.Included ? "I" : "-"));
    });
    return out;
}

}  // namespace

TEST(Sort, RefOrderIsLengthThenBytes) {
    Document doc;
    Fill(doc, {{"R10", ""}, {"C10", ""}, {"U100", ""}, {"R2", ""}, {"C1", ""}, {"R1", ""}});
    SortComponents(doc, 2);
    EXPECT_EQ(Refs(doc), (std::vector<std::string>{"C1", "R1", "R2", "C10", "R10", "U100"}));
    SortComponents(doc, 12);
    EXPECT_EQ(Refs(doc), (std::vector<std::string>{"U100", "R10", "C10", "R2", "R1", "C1"}));
}

TEST(Sort, ValuesAreBytewiseAndTiesKeepThePreviousOrderBothWays) {
    Document doc;
    Fill(doc, {{"A", "1k"}, {"B", "10k"}, {"C", ""}, {"D", "1K"}, {"E", "100n"}});
    SortComponents(doc, 4);
    // The third byte puts 100n before 10k, since 0 is below k; the second puts 10k before 1K and
    // 1K before 1k.
    EXPECT_EQ(Refs(doc), (std::vector<std::string>{"C", "E", "B", "D", "A"}));
    SortComponents(doc, 14);
    EXPECT_EQ(Refs(doc), (std::vector<std::string>{"A", "D", "B", "E", "C"}));

    Document ties;
    Fill(ties, {{"R1", "10k"}, {"R2", "1k"}, {"R3", "10k"}, {"R4", "1k"}});
    SortComponents(ties, 4);
    EXPECT_EQ(Refs(ties), (std::vector<std::string>{"R1", "R3", "R2", "R4"}));
    Document ties2;
    Fill(ties2, {{"R1", "10k"}, {"R2", "1k"}, {"R3", "10k"}, {"R4", "1k"}});
    SortComponents(ties2, 14);
    // Descending isn't the ascending list read backwards: 1k comes first, but R2 still precedes R4
    // and R1 precedes R3.
    EXPECT_EQ(Refs(ties2), (std::vector<std::string>{"R2", "R4", "R1", "R3"}));
}

TEST(Sort, ExcludedRecordsKeepTheirPlaceAndModifiedTravels) {
    Document doc;
    Fill(doc, {{"A", "", true, true}, {"X", "", false}, {"B", "", true}});
    SortComponents(doc, 12);
    EXPECT_EQ(Refs(doc), (std::vector<std::string>{"B", "X", "A"}));
    EXPECT_TRUE(doc.findComponent("A")->Modified);
    EXPECT_FALSE(doc.findComponent("B")->Modified);
    // A went to the end of the list, so the lookup must return the last record, which has no ps.
    EXPECT_EQ(doc.findComponent("A")->ps, nullptr) << "the index follows the exchange";
}

TEST(Sort, GivesExactlyWhatTheRepeatedPassesGive) {
    std::mt19937 rng(12345);
    auto pick = [&](const std::vector<std::string>& v) { return v[rng() % v.size()]; };
    // R1 here and 1k in the texts are listed twice, which makes ties more frequent.
    const std::vector<std::string> refs = {"R1", "R2", "R10", "C1", "C10", "U1", "", "r1", "R1"};
    const std::vector<std::string> texts = {"", "1k", "1K", "10k", "100n", "\xC2\xB5", "a", "A", "1k"};
    for (int round = 0; round < 400; ++round) {
        std::vector<Item> items;
        const int n = static_cast<int>(rng() % 25);
        for (int i = 0; i < n; ++i)
            items.push_back({pick(refs), pick(texts), rng() % 4 != 0, rng() % 3 == 0});
        for (int code : {1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16}) {
            Document fast, slow;
            Fill(fast, items);
            Fill(slow, items);
            int i = 0;
            for (PKComponent a = fast.fComp(), b = slow.fComp(); a; a = a->ps, b = b->ps, ++i) {
                // One pick is assigned to both documents; two separate picks would advance rng and
                // could give them different contents.
                a->Footpr = b->Footpr = pick(texts);
                a->UserField = b->UserField = pick(texts);
                a->SheetName = b->SheetName = pick(refs);
            }
            SortComponents(fast, code);
            PassSort(slow, code);
            ASSERT_EQ(Dump(fast), Dump(slow)) << "round " << round << " code " << code;
        }
    }
}

// The sort decides most comparisons on a key's first bytes; these keys agree there, differ
// only after them, hold NUL and high bytes, or are Refs too long for the length byte.
TEST(Sort, KeysThatShareTheirFirstBytesSortAsTheRepeatedPasses) {
    using namespace std::string_literals;
    std::mt19937 rng(777);
    auto pick = [&](const std::vector<std::string>& v) { return v[rng() % v.size()]; };
    // With the suffixes added below, lengths run from 254 to 256, around 255, the largest value
    // one byte can hold.
    const std::string longRef(254, 'R');
    // The s suffix matters: without it, adding '\0' would move a pointer by zero and append
    // nothing.
    const std::vector<std::string> refs = {"R1234567", "R1234568", "R123456",  "R12345678",
                                           "R1"s + '\0', "R1",      longRef,     longRef + "1",
                                           longRef + "2", longRef + "12", longRef + "0",
                                           std::string(300, 'C'),   "\xFF\xFE"};
    // Several of these share the eight bytes of Resistor and differ only in what follows, down to
    // a single NUL at the end.
    const std::vector<std::string> texts = {"Resistor_SMD:R_0603", "Resistor_SMD:R_0402",
                                            "Resistor_SMD:R_0603_1608Metric", "Resistor",
                                            "Resistor"s + '\0', "Resistor"s + '\0' + "x",
                                            "Resisto", "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x01",
                                            "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", ""};
    for (int round = 0; round < 200; ++round) {
        std::vector<Item> items;
        const int n = static_cast<int>(rng() % 30);
        for (int i = 0; i < n; ++i)
            items.push_back({pick(refs), pick(texts), rng() % 5 != 0, rng() % 3 == 0});
        for (int code : {1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16}) {
            Document fast, slow;
            Fill(fast, items);
            Fill(slow, items);
            for (PKComponent a = fast.fComp(), b = slow.fComp(); a; a = a->ps, b = b->ps) {
                a->Footpr = b->Footpr = pick(texts);
                a->UserField = b->UserField = pick(texts);
                a->SheetName = b->SheetName = pick(refs);
                // Fill derives Part from the ref's first character, too short for keys with a long
                // shared beginning.
                a->Part = b->Part = pick(texts);
            }
            SortComponents(fast, code);
            PassSort(slow, code);
            ASSERT_EQ(Dump(fast), Dump(slow)) << "round " << round << " code " << code;
        }
    }
}

// Groups and the record of each content follow the contents through sorts, over enough
// records to fill several blocks of the store.
TEST(Sort, GroupsAndRecordsFollowTheContentsThroughSorts) {
    std::mt19937 rng(99);
    Document doc;
    PKSheet sheet = doc.insertSheet("<root>", "a.sch");
    std::vector<std::vector<std::uint32_t>> groups;
    for (std::uint32_t serial = 0; serial < 3000; ++serial) {
        PKComponent c = doc.insertComponent(sheet);
        c->Reference = "R" + std::to_string(rng() % 1000);
        c->Value = std::to_string(rng() % 50);
        c->Included = rng() % 5 != 0;
        // A group takes at most four records, inserted one after another, so its serials are
        // consecutive and ascending.
        if (!groups.empty() && groups.back().size() < 4 && rng() % 2 == 0) {
            doc.shareGroup(c, groups.back().front());
            groups.back().push_back(serial);
        } else {
            groups.push_back({serial});
        }
    }
    // The sorts run in turn on the same document, so each starts from the order the previous one
    // left.
    for (int code : {2, 4, 14, 1, 12}) {
        SortComponents(doc, code);
        // Serial travels with the content, and recordOf must find the record that holds it now.
        for (std::uint32_t s = 0; s < 3000; ++s) ASSERT_EQ(doc.recordOf(s)->Serial, s);
        for (const std::vector<std::uint32_t>& g : groups) {
            // Starting from a randomly chosen member, the walk must still visit the whole group,
            // in ascending serial order.
            const TKComponent& any = *doc.recordOf(g[rng() % g.size()]);
            std::vector<std::uint32_t> seen;
            doc.forEachInGroup(any, [&](TKComponent& m) { seen.push_back(m.Serial); });
            ASSERT_EQ(seen, g) << "sort code " << code;
        }
    }
}
