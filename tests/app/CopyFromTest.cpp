/*
 * Drives the copy-from mode: a block is selected, F7 remembers it, and a mouse release over a cell
 * writes the picked text into the block. The label lCopyfrom is visible while the mode is on, so
 * the tests read the mode from it and look at the records to see whether anything was written.
 */
#include <QPlainTextEdit>
#include <QTimer>

#include "MainWindowFixture.h"

using namespace zelvane;
using namespace zelvane::test;

namespace {

using CopyFromTest = MainWindowTest;

}  // namespace

TEST_F(CopyFromTest, ClickedCellFromAReadOnlyColumnFillsTheRememberedValueBlock) {
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        SCOPED_TRACE(button);
        // The first pass leaves U2 changed and the title red, so the second needs a freshly loaded
        // window. The window goes before the folder it was started in.
        win.reset();
        cwd.reset();
        startOnHier();
        selectBlock(3, 4, 3, 5);  // the values of both U2 units
        const CellRect block = win->sgGrid->selectionRect();
        press(Qt::Key_F7);
        EXPECT_FALSE(win->lCopyfrom->isHidden());

        clickCell(2, 1, {}, button);  // C1's part name: "Device:C"
        EXPECT_TRUE(win->lCopyfrom->isHidden());
        EXPECT_EQ(shown(3, 4), "Device:C");
        EXPECT_EQ(shown(3, 5), "Device:C");
        EXPECT_EQ(record("U2")->Value, "Device:C");
        EXPECT_TRUE(record("U2")->Modified);
        EXPECT_FALSE(record("C1")->Modified);
        // The count goes by rows: both U2 units are counted, though they share one reference.
        EXPECT_EQ(lastLog(), "Wrote \"Device:C\" in 2 components.");
        EXPECT_TRUE(red());
        // Current cell and selection are back where they were.
        EXPECT_EQ(win->sgGrid->selectionRect(), block);
        EXPECT_EQ(win->sgGrid->currentCol(), 3);
        EXPECT_EQ(win->sgGrid->currentRow(), 5);
        EXPECT_FALSE(win->edEdit->isHidden());
        EXPECT_EQ(win->edEdit->text(), "Device:C");
    }
}

// The refusal depends on the target, not the source: the remembered cell is in column 1, while the
// clicked one is in the writable Value column.
TEST_F(CopyFromTest, StartedInAReadOnlyColumnTheFinishIsRefused) {
    startOnHier();
    clickCell(1, 2);
    press(Qt::Key_F7);
    dialogs.expect("The first THREE columns are read-only", "Zelvane", 0, 1);
    clickCell(3, 4);
    EXPECT_TRUE(dialogs.allShown());
    EXPECT_TRUE(win->lCopyfrom->isHidden());
    EXPECT_EQ(win->sgGrid->currentCol(), 1);
    EXPECT_EQ(win->sgGrid->currentRow(), 2);
    EXPECT_EQ(win->edEdit->text(), "74HC00");
    EXPECT_EQ(shown(1, 2), "R1");
    EXPECT_FALSE(record("R1")->Modified);
    EXPECT_FALSE(red());
}

TEST_F(CopyFromTest, EscOrFocusInATextFieldEndsTheModeWithoutCopying) {
    struct Case {
        const char* name;
        std::function<void(CopyFromTest&)> end;
    } cases[] = {
        {"Esc", [](CopyFromTest& t) { t.press(Qt::Key_Escape); }},
        {"filter field",
         [](CopyFromTest& t) { QTest::mouseClick(t.win->filterFields[2], Qt::LeftButton); }},
        {"log pane",
         [](CopyFromTest& t) { QTest::mouseClick(t.win->mmLog->viewport(), Qt::LeftButton); }},
    };
    startOnHier();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clickCell(4, 1);
        press(Qt::Key_F7);
        ASSERT_FALSE(win->lCopyfrom->isHidden());
        c.end(*this);
        EXPECT_TRUE(win->lCopyfrom->isHidden());
        // If the mode were still on, this click would write the footprint of row 3 into C1.
        clickCell(4, 3);
        EXPECT_EQ(shown(4, 1), "");
        EXPECT_FALSE(record("C1")->Modified);
    }
    EXPECT_FALSE(red());
}

TEST_F(CopyFromTest, CursorKeysChangeThePickedTextUntilTheRelease) {
    startOnHier();
    clickCell(5, 1);
    press(Qt::Key_F7);
    win->sgGrid->setFocus();
    for (int i = 0; i < 5; ++i) press(Qt::Key_Down);  // to Y1's user field, "spare"
    EXPECT_FALSE(win->lCopyfrom->isHidden());
    EXPECT_FALSE(record("C1")->Modified);
    // A release without a press leaves the current cell on row 6. The text of that cell is
    // written, not the sheet name under the mouse in column 0.
    QTest::mouseRelease(win->sgGrid->viewport(), Qt::LeftButton, {}, cellCentre(0, 3));
    EXPECT_EQ(record("C1")->UserField, "spare");
    EXPECT_EQ(win->sgGrid->currentRow(), 1);
    EXPECT_TRUE(win->lCopyfrom->isHidden());
}

TEST_F(CopyFromTest, BytesThatAreNotUtf8AreCopiedExactly) {
    TempDir dir;
    // The lone byte B5 is not valid UTF-8. The literal is split after it because an F right behind
    // would be read as one more hex digit.
    dir.write("micro.sch",
              "EESchema Schematic File Version 2\n"
              "$Comp\nL Device:C C1\nF 1 \"4.7\xB5"
              "F\" H 0 0 50  0000 C CNN\n$EndComp\n"
              "$Comp\nL Device:C C2\nF 1 \"1n\" H 0 0 50  0000 C CNN\n$EndComp\n");
    start("micro.sch", dir.path());
    clickCell(3, 2);
    press(Qt::Key_F7);
    clickCell(3, 1);
    EXPECT_EQ(record("C2")->Value,
              "4.7\xB5"
              "F");
    EXPECT_EQ(cell(3, 2),
              "4.7\xB5"
              "F");
    // The log holds decoded text, so the byte comes back from it as the two bytes C2 B5, while the
    // record keeps the single byte.
    EXPECT_EQ(lastLog(),
              "Wrote \"4.7\xC2\xB5"
              "F\" in 1 components.");
}
