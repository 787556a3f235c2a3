#include <gtest/gtest.h>

#include "BulkEdit.h"
#include "ChangeList.h"
#include "EditHistory.h"
#include "FakeUserPort.h"
#include "Paste.h"
#include "RefreshGrid.h"
#include "UnitRowsFixture.h"

using namespace zelvane;
using namespace zelvane::test;

namespace {

constexpr int kByRef = 2;
constexpr int kByRefDown = 12;

struct Fixture : UnitRowsFixture {
    EditHistory history;
    EditStep edit(const CellRect& sel, const std::string& text) {
        EditStep step = history.newStep();
        EXPECT_TRUE(ApplyEdit(doc, grid, sel, text, port, &step));
        return step;
    }
    int rowOf(const std::string& ref) const {
        for (int row = 1; row <= grid.dataRowCount(); ++row)
            if (grid.cell(1, row) == ref) return row;
        return 0;
    }
    const TKComponent& rec(const std::string& ref) const { return *doc.findComponent(ref); }
};

}  // namespace

TEST(EditHistory, UndoAfterASortRestoresTheRecordsTheStepWrote) {
    Fixture f;
    const EditStep step = f.edit({3, 1, 3, 2}, "1u");  // C1 and R1
    EXPECT_EQ(step.description(), "Wrote \"1u\" in 2 components");
    EXPECT_EQ(step.changeCount(), 2u);
    RefreshGrid(f.doc, f.grid, FilterTexts{}, kByRefDown);  // U1, U1, R1, C1: contents moved
    ASSERT_EQ(f.rowOf("C1"), 4);

    f.history.undo(step, f.doc, f.grid, f.port);
    EXPECT_EQ(f.rec("C1").Value, "100n");
    EXPECT_EQ(f.rec("R1").Value, "10k");
    EXPECT_FALSE(f.rec("C1").Modified);
    EXPECT_FALSE(f.rec("R1").Modified);
    EXPECT_EQ(f.grid.cell(3, 4), "100n");
    EXPECT_EQ(f.grid.cell(3, 3), "10k");
    EXPECT_EQ(f.grid.cell(3, 1), ColumnText(*f.grid.record(1), 3));  // U1 untouched
    EXPECT_FALSE(f.grid.record(1)->Modified);
    EXPECT_EQ(f.port.logLines.back(), "Undone: Wrote \"1u\" in 2 components.");

    RefreshGrid(f.doc, f.grid, FilterTexts{}, kByRef);
    f.history.redo(step, f.doc, f.grid, f.port);
    EXPECT_EQ(f.rec("C1").Value, "1u");
    EXPECT_EQ(f.rec("R1").Value, "1u");
    EXPECT_TRUE(f.rec("C1").Modified);
    EXPECT_EQ(f.grid.cell(3, 1), "1u");
    EXPECT_EQ(f.port.logLines.back(), "Redone: Wrote \"1u\" in 2 components.");
}

TEST(EditHistory, UndoPutsBackTheCellsTheEditWroteBeforeAnyRebuild) {
    Fixture f;
    const EditStep first = f.edit({3, 2, 3, 2}, "22k");
    const EditStep second = f.edit({3, 1, 3, 2}, "0R");
    f.history.undo(second, f.doc, f.grid, f.port);
    EXPECT_EQ(f.grid.cell(3, 1), "100n");
    EXPECT_EQ(f.grid.cell(3, 2), "22k");
    EXPECT_TRUE(f.rec("R1").Modified);  // still written by the first step
    EXPECT_FALSE(f.rec("C1").Modified);
    f.history.undo(first, f.doc, f.grid, f.port);
    EXPECT_EQ(f.grid.cell(3, 2), "10k");
    EXPECT_FALSE(f.rec("R1").Modified);
}

TEST(EditHistory, AnEditOfAGroupIsUndoneInEveryRecordOfIt) {
    Fixture f;
    PKComponent unitA = const_cast<PKComponent>(f.grid.record(3));
    PKComponent unitB = const_cast<PKComponent>(f.grid.record(4));
    const std::string oldA = unitA->Value.str();
    const std::string oldB = unitB->Value.str();
    f.doc.shareGroup(unitB, unitA->Serial);
    const EditStep step = f.edit({3, 3, 3, 3}, "LM7805");
    EXPECT_EQ(unitB->Value, "LM7805");
    f.history.undo(step, f.doc, f.grid, f.port);
    EXPECT_EQ(unitA->Value, oldA);
    EXPECT_EQ(unitB->Value, oldB);
    EXPECT_FALSE(unitB->Modified);
    EXPECT_EQ(f.grid.cell(3, 4), oldB);  // the other row of the group reads its record again
}

// Modified marks tell the saver which records to write. An undo may give back the old marks
// only while the files still hold what they held before the step.
TEST(EditHistory, UndoPastASaveMarksTheRecordsSoTheNextSaveWritesThemBack) {
    Fixture f;
    const EditStep beforeSave = f.edit({3, 1, 3, 1}, "1u");  // C1
    f.history.saved();
    const EditStep afterSave = f.edit({3, 2, 3, 2}, "22k");  // R1

    f.history.undo(afterSave, f.doc, f.grid, f.port);
    EXPECT_FALSE(f.rec("R1").Modified);  // its file never held 22k
    f.history.undo(beforeSave, f.doc, f.grid, f.port);
    EXPECT_EQ(f.rec("C1").Value, "100n");
    EXPECT_TRUE(f.rec("C1").Modified);  // its file holds 1u now

    f.history.redo(beforeSave, f.doc, f.grid, f.port);
    f.history.undo(beforeSave, f.doc, f.grid, f.port);
    EXPECT_TRUE(f.rec("C1").Modified);
}

// The review compares every edited field with what its file holds: the text before the
// first step that wrote it since the load or the save, whatever was undone and redone.
TEST(EditHistory, SavedTextsListWhatDiffersFromTheFiles) {
    Fixture f;
    PKComponent unitA = const_cast<PKComponent>(f.grid.record(3));
    PKComponent unitB = const_cast<PKComponent>(f.grid.record(4));
    f.doc.shareGroup(unitB, unitA->Serial);
    SavedTexts saved;
    using Line = FieldChange;
    auto lines = [&] { return saved.changes(f.doc).fields; };

    const EditStep r1 = f.edit({3, 2, 3, 2}, "22k");
    saved.noteStep(r1, false);
    // One text on two lines into the two rows of one group: each unit is written twice in
    // one step.
    EditStep units = f.history.newStep();
    ASSERT_TRUE(ApplyPaste(f.doc, f.grid, {3, 3, 3, 4}, "q\nq\n", f.port, &units));
    saved.noteStep(units, false);
    EXPECT_EQ(lines(), (std::vector<Line>{{"<root>", "R1", "Value", "10k", "22k"},
                                          {"<root>", "U1", "Value", "a", "q"},
                                          {"<root>", "U1", "Value", "b", "q"}}));
    EXPECT_EQ(saved.changes(f.doc).components, 2u);

    saved.noteStep(r1, true);
    f.history.undo(r1, f.doc, f.grid, f.port);
    EXPECT_EQ(lines().size(), 2u);  // R1 holds its file's text again

    saved.clear();  // saved: the files hold q
    saved.noteStep(units, true);
    f.history.undo(units, f.doc, f.grid, f.port);
    EXPECT_EQ(lines(), (std::vector<Line>{{"<root>", "U1", "Value", "q", "a"},
                                          {"<root>", "U1", "Value", "q", "b"}}));
    EXPECT_EQ(saved.changes(f.doc).components, 1u);

    // Many steps over one field: the first text noted is kept however the list is trimmed.
    for (int i = 0; i < 10000; ++i) saved.noteStep(f.edit({3, 1, 3, 1}, std::to_string(i)), false);
    EXPECT_EQ(lines().front(), (Line{"<root>", "C1", "Value", "100n", "9999"}));
    EXPECT_EQ(lines().size(), 3u);
}
