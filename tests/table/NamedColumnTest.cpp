#include <gtest/gtest.h>

#include "BulkEdit.h"
#include "Columns.h"
#include "FakeUserPort.h"
#include "RefreshGrid.h"
#include "SortComponents.h"

using namespace zelvane;
using namespace zelvane::test;

namespace {

// Components with a named field "Mfr" (index 0), some without it; "mfr" (index 1) is
// another field. The view shows the six columns, then Mfr (view column 6).
struct Fixture {
    Document doc;
    GridRows grid;
    FakeUserPort port;
    const ColumnId mfr = NamedColumn(0);

    Fixture() {
        const std::uint32_t upper = doc.fieldNames().add("Mfr");
        const std::uint32_t lower = doc.fieldNames().add("mfr");
        PKSheet s = doc.insertSheet("<root>", "a.sch");
        struct Row {
            const char* ref;
            const char* text;  // nullptr: no Mfr field
        } rows[] = {{"R4", "Yageo"}, {"R3", nullptr}, {"R2", "bourns"}, {"R1", "Yageo"}};
        for (const Row& r : rows) {
            PKComponent c = doc.insertComponent(s);
            c->Reference = r.ref;
            if (r.text) SetNamedField(*c, upper, r.text);
            SetNamedField(*c, lower, "other");
        }
        grid.setColumns({0, 1, 2, 3, 4, 5, mfr});
    }

    std::vector<std::string> column(int col) const {
        std::vector<std::string> out;
        for (int r = 1; r <= grid.dataRowCount(); ++r) out.emplace_back(grid.cell(col, r));
        return out;
    }
    std::vector<std::string> refs() const { return column(1); }
};

}  // namespace

TEST(NamedColumn, SortCodesOfTheSixStayAndNamedOnesDecodeBack) {
    for (ColumnId id = 0; id < 6; ++id) {
        EXPECT_EQ(SortCode(id, false), id + 1);
        EXPECT_EQ(SortCode(id, true), id + 11);
    }
    for (ColumnId id : {NamedColumn(0), NamedColumn(7), NamedColumn(100000)}) {
        for (bool descending : {false, true}) {
            const SortOrder order = SortOrderOf(SortCode(id, descending));
            EXPECT_EQ(order.column, id);
            EXPECT_EQ(order.descending, descending);
        }
    }
}

TEST(NamedColumn, ShowsFiltersAndSortsLikeValue) {
    Fixture f;
    RefreshGrid(f.doc, f.grid, ColumnFilters{}, SortCode(f.mfr, false));
    // Stable: the two Yageo keep their order (R1 before R4 in list order).
    EXPECT_EQ(f.refs(), (std::vector<std::string>{"R3", "R1", "R4", "R2"}));
    EXPECT_EQ(f.column(6), (std::vector<std::string>{"", "Yageo", "Yageo", "bourns"}));

    RefreshGrid(f.doc, f.grid, ColumnFilters{}, SortCode(f.mfr, true));
    EXPECT_EQ(f.refs(), (std::vector<std::string>{"R2", "R1", "R4", "R3"}));

    // The same patterns as the six: case-insensitive substring, wildcards on the whole.
    RefreshGrid(f.doc, f.grid, ColumnFilters{{f.mfr, "YAG"}}, 2);
    EXPECT_EQ(f.refs(), (std::vector<std::string>{"R1", "R4"}));
    RefreshGrid(f.doc, f.grid, ColumnFilters{{f.mfr, "b*"}}, 2);
    EXPECT_EQ(f.refs(), std::vector<std::string>{"R2"});
    // A component without the field has the empty text.
    RefreshGrid(f.doc, f.grid, ColumnFilters{{f.mfr, "*"}, {kRefColumn, "3"}}, 2);
    EXPECT_EQ(f.refs(), std::vector<std::string>{"R3"});
}

TEST(NamedColumn, EnterWritesTheFieldAddingItWhereMissingAndRefusesWhatCannotBeStored) {
    Fixture f;
    RefreshGrid(f.doc, f.grid, ColumnFilters{}, 2);  // R1 R2 R3 R4
    ASSERT_EQ(f.refs(), (std::vector<std::string>{"R1", "R2", "R3", "R4"}));

    EXPECT_TRUE(ApplyEdit(f.doc, f.grid, {6, 2, 6, 3}, "TI", f.port));
    EXPECT_EQ(f.column(6), (std::vector<std::string>{"Yageo", "TI", "TI", "Yageo"}));
    const TKComponent& r3 = *f.doc.findComponent("R3");
    EXPECT_TRUE(r3.Modified);
    EXPECT_EQ(*FindNamedField(r3, 0), "TI");
    EXPECT_EQ(*FindNamedField(r3, 1), "other");  // the other spelling is another field
    EXPECT_FALSE(f.doc.findComponent("R1")->Modified);

    f.port.expect(kUnsafeText, kEditorTitle, kFlagsOk);
    EXPECT_FALSE(ApplyEdit(f.doc, f.grid, {6, 1, 6, 1}, "a\"b", f.port));
    EXPECT_EQ(*FindNamedField(*f.doc.findComponent("R1"), 0), "Yageo");
    f.port.expect(kNotOneColumn, kEditorTitle, kFlagsOk);
    EXPECT_FALSE(ApplyEdit(f.doc, f.grid, {5, 1, 6, 1}, "x", f.port));
}
