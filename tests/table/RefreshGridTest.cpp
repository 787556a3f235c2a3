/*
 * Runs RefreshGrid on small documents and checks the status text it returns, the rows it leaves in
 * the grid and the order it gives the document's own list. Sort codes 12 and 14 ask for descending
 * order. The sort column is one higher than the grid column: code 2 sorts by what cell column 1
 * shows.
 */
#include <gtest/gtest.h>

#include "RefreshGrid.h"

using namespace zelvane;

namespace {

struct Row {
    std::string sheet, ref, part, value;
};

// List order equals the order given.
void Fill(Document& doc, const std::vector<Row>& rows) {
    // Walking backwards is needed because a new record goes to the front of the list.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        PKSheet s = doc.findSheet(it->sheet);
        if (!s) s = doc.insertSheet(it->sheet, it->sheet + ".sch");
        PKComponent c = doc.insertComponent(s);
        c->Reference = it->ref;
        c->Part = it->part;
        c->Value = it->value;
    }
}

// Row 0 is not a component row, so reading starts at 1; five matches give a rowCount of 6.
std::vector<std::string> Column(const GridRows& grid, int col) {
    std::vector<std::string> out;
    for (int r = 1; r < grid.rowCount(); ++r) out.emplace_back(grid.cell(col, r));
    return out;
}

const std::vector<Row> kRows = {{"<root>", "C12", "C", "100n"},
                                {"Power", "IC3", "LM", "4k7"},
                                {"<root>", "C1", "C", "10K"},
                                {"Power", "R1", "R", "1k"},
                                {"<root>", "R2", "R", ""}};

}  // namespace

TEST(RefreshGrid, FiltersCombineWithAndAndRowsFollowTheSort) {
    Document doc;
    Fill(doc, kRows);
    GridRows grid;
    FilterTexts f{};
    EXPECT_EQ(RefreshGrid(doc, grid, f, 2), "5 matching components.");
    EXPECT_EQ(grid.rowCount(), 6);
    EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"C1", "R1", "R2", "C12", "IC3"}));

    // Case is ignored and # takes a digit, yet IC3 stays out although C3 stands inside it.
    f[1] = "c#";
    EXPECT_EQ(RefreshGrid(doc, grid, f, 2), "2 matching components.");
    EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"C1", "C12"}));

    // Both texts must match: root leaves C12, C1 and R2, and c then drops R2. Descending by value
    // puts 10K before 100n, since K is above 0 in the third byte.
    f[1] = "c";
    f[0] = "root";
    EXPECT_EQ(RefreshGrid(doc, grid, f, 14), "2 matching components.");
    EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"C1", "C12"}));
    EXPECT_EQ(Column(grid, 3), (std::vector<std::string>{"10K", "100n"}));

    f = {};
    f[3] = "k";
    EXPECT_EQ(RefreshGrid(doc, grid, f, 2), "3 matching components.");
    EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"C1", "R1", "IC3"}));
}

TEST(RefreshGrid, NoMatchShowsOneEmptyRow) {
    Document doc;
    GridRows grid;
    EXPECT_EQ(grid.rowCount(), 2);
    // A document with no components gives the same text as a filter that nothing passes.
    EXPECT_EQ(RefreshGrid(doc, grid, FilterTexts{}, 2), "NO COMPONENT matches filter");
    Fill(doc, kRows);
    FilterTexts f{};
    f[5] = "x";
    EXPECT_EQ(RefreshGrid(doc, grid, f, 2), "NO COMPONENT matches filter");
    EXPECT_EQ(grid.rowCount(), 2);
    for (int col = 0; col < kGridColumns; ++col) EXPECT_EQ(grid.cell(col, 1), "");
}

TEST(RefreshGrid, ExcludedRecordsKeepTheirListPositions) {
    Document doc;
    Fill(doc, {{"s", "A1", "", ""}, {"s", "X", "", ""}, {"s", "B1", "", ""}});
    GridRows grid;
    FilterTexts f{};
    f[1] = "?#";
    EXPECT_EQ(RefreshGrid(doc, grid, f, 12), "2 matching components.");
    std::vector<std::string> order;
    doc.forEachComponent([&](const TKComponent& c) { order.push_back(c.Reference.str()); });
    // X has no digit in second place and is filtered out, so it stays second while A1 and B1 trade
    // the first and third positions.
    EXPECT_EQ(order, (std::vector<std::string>{"B1", "X", "A1"}));
    EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"B1", "A1"}));
}

TEST(GridRows, CellsWrittenByTheGridOutliveRecordChangesUntilTheRebuild) {
    Document doc;
    Fill(doc, {{"s", "U1", "", "a"}, {"s", "U1", "", "b"}});
    GridRows grid;
    RefreshGrid(doc, grid, FilterTexts{}, 2);
    grid.setCell(3, 2, "new");
    // The record changes behind the grid, which goes on showing the written cell until RefreshGrid
    // reads the records again.
    const_cast<TKComponent*>(grid.record(2))->Value = "other";
    EXPECT_EQ(Column(grid, 3), (std::vector<std::string>{"a", "new"}));
    RefreshGrid(doc, grid, FilterTexts{}, 2);
    EXPECT_EQ(Column(grid, 3), (std::vector<std::string>{"a", "other"}));
    doc.clear();
    EXPECT_EQ(grid.rowCount(), 2) << "rows whose records are gone are not shown";
    EXPECT_EQ(grid.cell(1, 1), "");
}
