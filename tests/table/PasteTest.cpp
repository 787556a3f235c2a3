/*
 * Checks how clipboard text gets into a block of cells: SplitClipboard cuts it into lines and
 * tab-separated texts, and ApplyPaste checks them against the selection before it writes.
 * JoinBlock goes the other way, from cells to text. A successful paste changes cells and records
 * alike and can be undone as one step; a refused one shows a box, which the test must expect
 * before the call, and writes nothing.
 */
#include <gtest/gtest.h>

#include "EditHistory.h"
#include "FakeUserPort.h"
#include "Paste.h"
#include "RefreshGrid.h"

using namespace zelvane;
using namespace zelvane::test;

namespace {

using Lines = std::vector<std::vector<std::string>>;

struct Fixture {
    Document doc;
    GridRows grid;
    FakeUserPort port;
    EditHistory history;
    // Rows sorted by Ref: 1 C1, 2 L1, 3 R1, with Value, Footprint and Userfld.
    Fixture() {
        PKSheet s = doc.insertSheet("<root>", "a.sch");
        for (const char* ref : {"R1", "L1", "C1"}) {
            PKComponent c = doc.insertComponent(s);
            c->Reference = ref;
            // Each text names its column and its component, such as vC1, so one that lands in the
            // wrong place shows up in a comparison.
            c->Value = std::string("v") + ref;
            c->Footpr = std::string("f") + ref;
            c->UserField = std::string("u") + ref;
        }
        RefreshGrid(doc, grid, FilterTexts{}, 2);
    }
    std::vector<std::string> column(int col) const {
        std::vector<std::string> texts;
        for (int row = 1; row <= grid.dataRowCount(); ++row)
            texts.emplace_back(grid.cell(col, row));
        return texts;
    }
    // Reads from the components behind the rows, not from the cells; comparing the result with
    // column finds a write that reached only one side. Each row needs a record, so this cannot be
    // used on the empty row of a filter without matches.
    std::vector<std::string> records(int col) const {
        std::vector<std::string> texts;
        for (int row = 1; row <= grid.dataRowCount(); ++row)
            texts.emplace_back(ColumnText(*grid.record(row), col));
        return texts;
    }
};

using Texts = std::vector<std::string>;

}  // namespace

TEST(Paste, SplitsLinesAndTabs) {
    // A final line end closes its line without opening another, so two line ends after b give b
    // and one empty line. CR LF counts as one end, and so does a lone CR. Empty text has no lines,
    // but a lone line end gives one empty text.
    struct Case {
        std::string text;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"a", {{"a"}}},
        {"a\n", {{"a"}}},
        {"\n", {{""}}},
        {"a\r\nb\r\n", {{"a"}, {"b"}}},
        {"a\rb", {{"a"}, {"b"}}},
        {"a\n\nb\n\n", {{"a"}, {""}, {"b"}, {""}}},
        {"a\tb\n1\t\n", {{"a", "b"}, {"1", ""}}},
        {"\xB5\t \n", {{"\xB5", " "}}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitClipboard(c.text), c.lines) << c.text;
}

TEST(Paste, JoinsABlockWithTabsAndLineEnds) {
    Fixture f;
    auto cell = [&](int col, int row) { return std::string(f.grid.cell(col, row)); };
    EXPECT_EQ(JoinBlock(CellRect{3, 1, 4, 2}, cell), "vC1\tfC1\nvL1\tfL1\n");
    // A single cell gives its bare text, while the block above closes each line with a line end.
    EXPECT_EQ(JoinBlock(CellRect{4, 3, 4, 3}, cell), "fR1");
}

TEST(Paste, RefusalsWriteNothing) {
    // In the last two cases the first text is fine and the second is not; the good one must not be
    // written either, so the whole paste is checked before the first write.
    struct Case {
        std::string text;
        CellRect sel;
        std::string box;
    } cases[] = {
        {"", {3, 1, 3, 3}, kNothingToPaste},
        {"x", {3, 1, 4, 1}, kNotOneColumn},
        {"x", {2, 1, 2, 1}, kReadOnlyColumns},
        {"a\tb",
         {4, 1, 4, 2},
         "The clipboard holds 2 columns separated by tabs. Select a block "
         "of 2 editable columns to paste them; nothing was pasted."},
        {"a\tb\tc\n",
         {4, 1, 5, 1},
         "The clipboard holds 3 columns separated by tabs. Select a "
         "block of 3 editable columns to paste them; nothing was pasted."},
        {"a\nb\nc\n",
         {3, 1, 3, 2},
         "The clipboard holds 3 lines, but only 2 rows are selected. "
         "Select as many rows as lines; nothing was pasted."},
        {"ok\nbad\"", {3, 1, 3, 2}, kUnsafeText},
        {"ok\tends\\", {4, 1, 5, 1}, kUnsafeText},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.port.expect(c.box, "Zelvane", 0);
        EditStep step = f.history.newStep();
        EXPECT_FALSE(ApplyPaste(f.doc, f.grid, c.sel, c.text, f.port, &step)) << c.text;
        // The step must stay empty too, or an undo would cover a write that never happened.
        EXPECT_EQ(step.changeCount(), 0u);
        EXPECT_TRUE(f.port.logLines.empty());
        EXPECT_FALSE(f.port.red);
        for (int col = 3; col <= 5; ++col) EXPECT_EQ(f.column(col), f.records(col));
        f.doc.forEachComponent([&](const TKComponent& rec) { EXPECT_FALSE(rec.Modified); });
    }
}

// Two rows of one component (two uses of a sheet, two units) take one text or none.
TEST(Paste, RowsOfOneComponentMustGetOneText) {
    Fixture f;
    // Joins R1 in row 3 to the group of C1 in row 1. L1 lies between them, so the conflict has to
    // be found across rows that are not neighbours.
    f.doc.shareGroup(f.doc.recordOf(f.grid.record(3)->Serial), f.grid.record(1)->Serial);
    f.port.expect(
        "C1 and R1 are one component and would get two texts, \"a\" and \"c\"; nothing was "
        "pasted.",
        "Zelvane", 0);
    // Row 2 has no conflict, but its b is held back with the rest.
    EXPECT_FALSE(ApplyPaste(f.doc, f.grid, {3, 1, 3, 3}, "a\nb\nc\n", f.port));
    EXPECT_EQ(f.column(3), (Texts{"vC1", "vL1", "vR1"}));
    EXPECT_FALSE(f.port.red);

    // Columns are checked one by one: only Footprint disagrees here.
    f.port.expect(
        "C1 and R1 are one component and would get two texts, \"f\" and \"g\"; nothing was "
        "pasted.",
        "Zelvane", 0);
    // Value would get a, b, a, which agrees for rows 1 and 3; Footprint would get f, f, g, which
    // does not.
    EXPECT_FALSE(ApplyPaste(f.doc, f.grid, {3, 1, 4, 3}, "a\tf\nb\tf\na\tg\n", f.port));

    // The same group passes once rows 1 and 3 both get a.
    EXPECT_TRUE(ApplyPaste(f.doc, f.grid, {3, 1, 3, 3}, "a\nb\na\n", f.port));
    EXPECT_EQ(f.records(3), (Texts{"a", "b", "a"}));
}

TEST(Paste, RowsWithoutAComponentAreRefusedLikeEnter) {
    Fixture f;
    FilterTexts none;
    none[1] = "zzz";
    RefreshGrid(f.doc, f.grid, none, 2);  // the one empty row
    f.port.expect(kNoComponentRows, "Zelvane", 0);
    EXPECT_FALSE(ApplyPaste(f.doc, f.grid, {3, 1, 3, 1}, "x", f.port));
    EXPECT_EQ(f.grid.cell(3, 1), "");
    EXPECT_TRUE(f.port.logLines.empty());
    EXPECT_FALSE(f.port.red);
}

TEST(Paste, OneLineGoesIntoEveryRowLikeEnter) {
    Fixture f;
    EditStep step = f.history.newStep();
    // The one line, without its CR LF, fills all three selected rows; from two lines on, each row
    // takes its own.
    EXPECT_TRUE(ApplyPaste(f.doc, f.grid, {4, 1, 4, 3}, "C_0603\r\n", f.port, &step));
    EXPECT_EQ(f.column(4), Texts({"C_0603", "C_0603", "C_0603"}));
    EXPECT_EQ(f.records(4), f.column(4));
    EXPECT_EQ(f.port.logLines, Texts{"Wrote \"C_0603\" in 3 components."});
    EXPECT_EQ(step.description(), "Wrote \"C_0603\" in 3 components");
    EXPECT_TRUE(f.port.red);
}

TEST(Paste, LinesGoOneARowAndAreUndoneAsOneStep) {
    Fixture f;
    EditStep step = f.history.newStep();
    // Fewer lines than rows are allowed: row 3 keeps its text and stays unmarked, whereas more
    // lines than rows are refused.
    EXPECT_TRUE(ApplyPaste(f.doc, f.grid, {5, 1, 5, 3}, "p\nq\n", f.port, &step));
    EXPECT_EQ(f.column(5), Texts({"p", "q", "uR1"}));
    EXPECT_EQ(f.records(5), f.column(5));
    EXPECT_FALSE(f.grid.record(3)->Modified);
    EXPECT_EQ(f.port.logLines, Texts{"Wrote 2 pasted texts in 2 components."});

    f.history.undo(step, f.doc, f.grid, f.port);
    EXPECT_EQ(f.column(5), Texts({"uC1", "uL1", "uR1"}));
    EXPECT_EQ(f.records(5), f.column(5));
    // No save lies between the paste and the undo, so the Modified marks go back as well.
    f.doc.forEachComponent([&](const TKComponent& rec) { EXPECT_FALSE(rec.Modified); });
}

TEST(Paste, TabsFillAsManyColumnsWithOneLogLineEach) {
    Fixture f;
    EditStep step = f.history.newStep();
    EXPECT_TRUE(ApplyPaste(f.doc, f.grid, {4, 2, 5, 3}, "a\tb\nc\n", f.port, &step));
    EXPECT_EQ(f.column(4), Texts({"fC1", "a", "c"}));
    EXPECT_EQ(f.column(5), Texts({"uC1", "b", "uR1"}));  // the short line leaves its rest
    EXPECT_EQ(f.records(5), f.column(5));
    EXPECT_EQ(f.port.logLines, Texts({"Wrote 2 pasted texts in 2 components.",
                                      "Wrote 1 pasted texts in 1 components."}));
    // The log counts by column, 2 texts and then 1, but the step counts them together: a, b and c
    // are 3 texts in 2 components, since L1 takes both a and b.
    EXPECT_EQ(step.description(), "Wrote 3 pasted texts in 2 components");

    f.history.undo(step, f.doc, f.grid, f.port);
    EXPECT_EQ(f.column(4), Texts({"fC1", "fL1", "fR1"}));
    EXPECT_EQ(f.column(5), Texts({"uC1", "uL1", "uR1"}));
}
