#include <gtest/gtest.h>

#include <string>

#include "Document.h"
#include "RecordText.h"
#include "SaverTest.h"

using namespace zelvane;
using namespace zelvane::test;

TEST(RecordText, OwnsWhatItIsGivenAndBorrowsOnlyWhenTold) {
    std::string bytes("a\0b\xff", 4);
    RecordText borrowed = RecordText::borrowed(bytes);
    EXPECT_TRUE(borrowed.isBorrowed());
    EXPECT_EQ(borrowed.data(), bytes.data());

    RecordText copy = borrowed;  // a copy has bytes of its own
    EXPECT_FALSE(copy.isBorrowed());
    EXPECT_NE(copy.data(), bytes.data());
    EXPECT_EQ(copy, std::string_view(bytes));

    RecordText moved = std::move(borrowed);  // a move keeps pointing where it pointed
    EXPECT_TRUE(moved.isBorrowed());
    EXPECT_TRUE(borrowed.empty());  // NOLINT(bugprone-use-after-move): moved-from is empty

    // Assigning a text its own bytes, or a part of them, copies before it lets go.
    copy = std::string_view(copy).substr(1);
    EXPECT_EQ(copy, std::string_view(bytes).substr(1));
    copy = copy;  // NOLINT(misc-redundant-expression)
    EXPECT_EQ(copy, std::string_view(bytes).substr(1));

    RecordText other("x");
    swap(other, moved);
    EXPECT_EQ(other, std::string_view(bytes));
    EXPECT_EQ(moved, "x");
    EXPECT_EQ(RecordText().view(), "");
}

namespace {

const std::string kSheet = kHeader +
                           Block("L Device:R R1",
                                 "F 0 \"R1\" H 0 0 50  0000 C CNN\n"
                                 "F 1 \"10k\" H 0 0 50  0000 C CNN\n"
                                 "F 2 \"Resistor_SMD:R_0805_2012Metric\" H 0 0 "
                                 "50  0001 C CNN\n"
                                 "F 4 \"Yageo\" H 0 0 50  0001 C CNN \"Maker\"\n") +
                           Block("L Device:C C1",
                                 "F 0 \"C1\" H 0 0 50  0000 C CNN\n"
                                 "F 1 \"100n\" H 0 0 50  0000 C CNN\n"
                                 "F 2 \"Capacitor_SMD:C_0603_1608Metric\" H 0 0 "
                                 "50  0001 C CNN\n") +
                           "$EndSCHEMATC\n";

// Copies a loaded text of one record into another, as copy-from does, and marks it.
void CopyField(TKComponent& from, RecordText TKComponent::*field, TKComponent& to) {
    to.*field = from.*field;
    to.Modified = true;
}

}  // namespace

// The texts a load takes point at bytes the document keeps; an edit made after those bytes
// were given up (by a second load) or after the file under them was rewritten (by a save)
// must still write exactly the texts it was given.
TEST(RecordText, EditsAfterAReloadAndAfterASaveKeepTheirTexts) {
    SaveSession s;
    s.write("a.sch", kSheet);
    s.load("a.sch");
    EXPECT_TRUE(s.record("R1").Footpr.isBorrowed());
    s.load("a.sch");  // the first load's texts are gone

    CopyField(s.record("R1"), &TKComponent::Footpr, s.record("C1"));
    EXPECT_FALSE(s.record("C1").Footpr.isBorrowed());
    s.save();  // rewrites a.sch

    CopyField(s.record("C1"), &TKComponent::Value, s.record("R1"));
    s.edit("R1", 3, "datasheet after the save");
    s.save();

    Document reread;
    FakeUserPort port;
    port.title = "-";
    {
        ScopedCwd cwd(s.dir.path());
        LoadSheet(reread, port, "a.sch");
    }
    const TKComponent* r1 = reread.fComp()->ps;
    const TKComponent* c1 = reread.fComp();
    EXPECT_EQ(r1->Value, "100n");
    EXPECT_EQ(r1->UserField, "datasheet after the save");
    EXPECT_EQ(r1->Footpr, "Resistor_SMD:R_0805_2012Metric");
    ASSERT_EQ(r1->Named.size(), 1u);
    EXPECT_EQ(r1->Named[0].text, "Yageo");
    EXPECT_EQ(c1->Value, "100n");
    EXPECT_EQ(c1->Footpr, "Resistor_SMD:R_0805_2012Metric");
}
