/*
 * Checks edits that write one text into the selected rows of one column. A selection reads first
 * column, first row, last column, last row. After each edit the tests look at cells, records, log
 * and the port's red flag; a refused edit must leave these alone and show the box expected
 * beforehand.
 */
#include <gtest/gtest.h>

#include "BulkEdit.h"
#include "FakeUserPort.h"
#include "RefreshGrid.h"
#include "UnitRowsFixture.h"

using namespace zelvane;
using namespace zelvane::test;

namespace {

using Fixture = UnitRowsFixture;

}  // namespace

TEST(BulkEdit, WritesTheComponentOfEveryRowAndLogs) {
    Fixture f;
    EXPECT_TRUE(ApplyEdit(f.doc, f.grid, {4, 1, 4, 4}, "FP", f.port));
    for (int r = 1; r <= 4; ++r) {
        EXPECT_EQ(f.grid.cell(4, r), "FP");
        EXPECT_TRUE(f.grid.record(r)->Modified) << r;
        EXPECT_EQ(f.grid.record(r)->Footpr, "FP") << r;
    }
    // The log counts components, not rows: the two U1 units are not joined here, so four rows make
    // 4 components.
    EXPECT_EQ(f.port.logLines, std::vector<std::string>{"Wrote \"FP\" in 4 components."});
    EXPECT_TRUE(f.port.red);
}

TEST(BulkEdit, AnEditOfOneRecordOfAGroupShowsInEveryRowOfIt) {
    Fixture f;
    // Rows 3 and 4 are the two units of U1; made one component as the loader does.
    PKComponent unitA = const_cast<PKComponent>(f.grid.record(3));
    PKComponent unitB = const_cast<PKComponent>(f.grid.record(4));
    f.doc.shareGroup(unitB, unitA->Serial);
    // Only row 4 is selected, yet row 3 must follow, because the group shares its texts.
    ApplyEdit(f.doc, f.grid, {3, 4, 3, 4}, "", f.port);
    EXPECT_EQ(f.grid.cell(3, 3), "");
    EXPECT_EQ(f.grid.cell(3, 4), "");
    EXPECT_TRUE(unitA->Modified);
    EXPECT_TRUE(unitB->Modified);
    EXPECT_FALSE(f.grid.record(2)->Modified);
    // Two records were written, but one group counts once.
    EXPECT_EQ(f.port.logLines.back(), "Wrote \"\" in 1 components.");
    // The rebuild reads the records again, so this shows that the empty text reached them and not
    // just the cells.
    RefreshGrid(f.doc, f.grid, FilterTexts{}, 2);
    EXPECT_EQ(f.grid.cell(3, 3), "");
    EXPECT_EQ(f.grid.cell(3, 4), "");
}

TEST(BulkEdit, RefusalsChangeNothing) {
    struct Case {
        CellRect sel;
        std::string text;
        std::string box;
    } cases[] = {
        {{3, 1, 4, 2}, "x", kNotOneColumn},    {{2, 1, 2, 2}, "x", kReadOnlyColumns},
        {{0, 1, 0, 1}, "x", kReadOnlyColumns}, {{3, 1, 3, 1}, "3\" x", kUnsafeText},
        {{3, 1, 3, 1}, "ends\\", kUnsafeText}, {{3, 1, 3, 1}, "two\nlines", kUnsafeText},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.port.expect(c.box, "Zelvane", 0);
        EXPECT_FALSE(ApplyEdit(f.doc, f.grid, c.sel, c.text, f.port));
        EXPECT_TRUE(f.port.logLines.empty());
        EXPECT_FALSE(f.port.red);
        EXPECT_EQ(f.grid.cell(3, 1), "100n");
        f.doc.forEachComponent([&](const TKComponent& rec) { EXPECT_FALSE(rec.Modified); });
    }
}

TEST(BulkEdit, AcceptsEscapedTextsAndKeepsBytes) {
    // An escaped quote and a doubled final backslash pass where the bare ones are refused, and
    // bytes that are not valid UTF-8 must be stored unchanged.
    for (std::string text : {std::string("3\\\" x"), std::string("a\\\\"), std::string("\xB5\xFF"),
                             std::string("4\xC2\xB5"
                                         "7")}) {
        Fixture f;
        EXPECT_TRUE(ApplyEdit(f.doc, f.grid, {5, 2, 5, 2}, text, f.port)) << text;
        EXPECT_EQ(f.doc.findComponent("R1")->UserField, text);
    }
}

TEST(BulkEdit, TheEmptyRowOfTheNoMatchStateIsRefused) {
    Fixture f;
    FilterTexts filters{};
    // No component matches, so the grid is left with one row that has no record to write to.
    filters[1] = "zzz";
    RefreshGrid(f.doc, f.grid, filters, 2);
    f.port.expect(kNoComponentRows, "Zelvane", 0);
    EXPECT_FALSE(ApplyEdit(f.doc, f.grid, {3, 1, 3, 1}, "v", f.port));
    EXPECT_EQ(f.grid.cell(3, 1), "");
    f.doc.forEachComponent([&](const TKComponent& rec) { EXPECT_FALSE(rec.Modified); });
    EXPECT_TRUE(f.port.logLines.empty());
    EXPECT_FALSE(f.port.red);
}
