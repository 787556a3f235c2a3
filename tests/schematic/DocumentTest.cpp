#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Document.h"

using namespace zelvane;

namespace {

std::vector<std::string> Refs(const Document& doc) {
    std::vector<std::string> out;
    doc.forEachComponent([&](const TKComponent& c) { out.push_back(c.Reference.str()); });
    return out;
}

}  // namespace

TEST(Document, InsertsAtTheHeadAndFindsTheFirstMatchInListOrder) {
    Document doc;
    PKSheet root = doc.insertSheet("<root>", "a.sch");
    PKSheet sub = doc.insertSheet("Power", "p.sch");
    EXPECT_EQ(doc.fSheet(), sub);
    EXPECT_EQ(sub->ps, root);

    PKComponent u1a = doc.insertComponent(root);
    u1a->Reference = "U1";
    PKComponent r1 = doc.insertComponent(sub);
    r1->Reference = "R1";
    PKComponent u1b = doc.insertComponent(sub);
    u1b->Reference = "U1";

    EXPECT_EQ(Refs(doc), (std::vector<std::string>{"U1", "R1", "U1"}));
    EXPECT_EQ(doc.findComponent("U1"), u1b);
    EXPECT_EQ(doc.findComponent("u1"), nullptr);
    EXPECT_EQ(r1->SheetName, "Power");
    EXPECT_EQ(r1->Source, sub);
    EXPECT_EQ(doc.findSheet("Power"), sub);
    EXPECT_EQ(doc.findSheet("power"), nullptr);

    // The walk over the list visits the records the links lead to, in their order, also
    // over many blocks of records.
    for (int i = 0; i < 5000; ++i) doc.insertComponent(i % 2 ? sub : root);
    std::vector<const TKComponent*> linked, walked;
    for (PKComponent c = doc.fComp(); c; c = c->ps) linked.push_back(c);
    doc.forEachComponent([&](const TKComponent& c) { walked.push_back(&c); });
    EXPECT_EQ(walked.size(), 5003u);
    EXPECT_EQ(walked, linked);
}

TEST(Document, ExchangeMovesTextsModifiedAndSourceButNotPositionalMarks) {
    Document doc;
    PKSheet s1 = doc.insertSheet("A", "a.sch");
    PKSheet s2 = doc.insertSheet("B", "b.sch");
    PKComponent a = doc.insertComponent(s1);
    PKComponent b = doc.insertComponent(s2);
    a->Reference = "R1";
    a->Value = "10k";
    a->Modified = true;
    a->Included = true;
    b->Reference = "R2";
    b->Footpr = "R_0603";
    b->Included = false;

    ExchangeContents(*a, *b);
    doc.orderChanged();

    EXPECT_EQ(a->Reference, "R2");
    EXPECT_EQ(a->SheetName, "B");
    EXPECT_EQ(a->Footpr, "R_0603");
    EXPECT_FALSE(a->Modified);
    EXPECT_EQ(a->Source, s2);
    EXPECT_TRUE(a->Included);
    EXPECT_EQ(b->Reference, "R1");
    EXPECT_EQ(b->Value, "10k");
    EXPECT_TRUE(b->Modified);
    EXPECT_EQ(b->Source, s1);
    EXPECT_FALSE(b->Included);
    EXPECT_EQ(doc.findComponent("R1"), b);
    EXPECT_EQ(doc.recordOf(0), b) << "the first content made lives in b now";
    ExchangeContents(*a, *b);
    doc.orderChanged();
    EXPECT_EQ(doc.recordOf(0), a) << "and moves back after a later exchange";
}

// A sort names the records whose contents moved; after the first sort of a load the map
// by Serial is made when first asked for, records made since included, and then follows
// every later sort.
TEST(Document, ContentsAreFoundBySerialAfterSortsAndLaterRecords) {
    Document doc;
    const PKSheet s = doc.insertSheet("<root>", "a.sch");
    std::vector<PKComponent> made = {doc.insertComponent(s), doc.insertComponent(s),
                                     doc.insertComponent(s)};
    // Each step: two records exchange their contents, the sort names them, a record is made;
    // then each Serial must lead to the record (by the order made) that holds it.
    struct Step {
        std::size_t a, b;
        std::vector<std::size_t> recordOf;
    };
    const Step steps[] = {{0, 2, {2, 1, 0, 3}}, {1, 3, {2, 3, 0, 1, 4}}};
    for (const Step& step : steps) {
        ExchangeContents(*made[step.a], *made[step.b]);
        doc.orderChanged({made[step.a], made[step.b]});
        made.push_back(doc.insertComponent(s));
        for (std::size_t serial = 0; serial < step.recordOf.size(); ++serial)
            EXPECT_EQ(doc.recordOf(static_cast<std::uint32_t>(serial)), made[step.recordOf[serial]])
                << serial;
    }
}

TEST(Document, ClearDestroysBothListsAndChangesTheGeneration) {
    Document doc;
    doc.insertComponent(doc.insertSheet("<root>", "a.sch"))->Reference = "R1";
    auto gen = doc.generation();
    doc.clear();
    EXPECT_EQ(doc.fComp(), nullptr);
    EXPECT_EQ(doc.fSheet(), nullptr);
    EXPECT_EQ(doc.findComponent("R1"), nullptr);
    EXPECT_NE(doc.generation(), gen);
}
