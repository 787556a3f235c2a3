/*
 * Checks how text in the edit field reaches grid cells and component records, by sending keys,
 * clicks and menu actions to the main window. A typical test loads a schematic, selects cells,
 * fills the edit field and presses ENTER, then reads back the cells, records, log or
 * unsaved-changes indicator. An expected message box is announced to `dialogs` before the step
 * that raises it. Refusals are checked by comparing the state afterwards with what it was before.
 */
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTimer>
#include <QUndoStack>
#include <functional>

#include "MainWindowFixture.h"

using namespace zelvane;
using namespace zelvane::test;

namespace {

using BulkEditWindowTest = MainWindowTest;

// Replaces the edit field's text as the user would: focus it (F8), select all, type.
void TypeIntoEdit(TfmMain& win, const QString& text) {
    win.Selecteditcell1->trigger();
    // Without this the typed keys would be added to the text already in the field.
    win.edEdit->selectAll();
    QTest::keyClicks(win.edEdit, text);
}

}  // namespace

TEST_F(BulkEditWindowTest, EnterWritesAVerticalBlockIntoCellsAndRecords) {
    startOnHier();
    selectBlock(4, 1, 4, 3);  // Footprint of C1, R1, U1
    TypeIntoEdit(*win, "R_0805");
    // Attached after the typing, so that it counts only the signals of ENTER. One signal for three
    // written cells means that the write is announced as a whole, not cell by cell.
    QSignalSpy repaint(win->sgGrid->model(), &QAbstractItemModel::dataChanged);
    press(Qt::Key_Return);
    ASSERT_EQ(repaint.count(), 1);
    const QModelIndex first = repaint[0][0].value<QModelIndex>();
    const QModelIndex last = repaint[0][1].value<QModelIndex>();
    // The whole column: other rows of an edited component show the new text as well.
    EXPECT_EQ(QRect(QPoint(first.column(), first.row()), QPoint(last.column(), last.row())),
              QRect(QPoint(4, 0), QPoint(4, win->sgGrid->model()->rowCount() - 1)));

    for (int row = 1; row <= 3; ++row) EXPECT_EQ(shown(4, row), "R_0805") << row;
    // Row 4 lies just below the block and shows that the write stops at its last row.
    EXPECT_EQ(shown(4, 4), "Package_SO:SOIC-14_3.9x8.7mm_P1.27mm");
    for (const char* ref : {"C1", "R1", "U1"}) {
        EXPECT_EQ(record(ref)->Footpr, "R_0805") << ref;
        EXPECT_TRUE(record(ref)->Modified) << ref;
    }
    EXPECT_FALSE(record("Y1")->Modified);
    EXPECT_EQ(lastLog(), "Wrote \"R_0805\" in 3 components.");
    EXPECT_TRUE(red());
    EXPECT_EQ(win->edEdit->text(), "R_0805");
    EXPECT_TRUE(win->edEdit->hasFocus());
}

TEST_F(BulkEditWindowTest, RefusalsChangeNothing) {
    // A null `message` means that only the start of the box's text is checked. After C++ escaping,
    // the last two texts are a"b and an a followed by one backslash; either would upset the quotes
    // around a field in the schematic.
    struct Case {
        const char* name;
        CellRect block;
        QString text;
        const char* message;
    } cases[] = {
        {"two columns", {3, 1, 4, 2}, "x", "Selected cells must be all in the same column."},
        {"read-only column", {2, 1, 2, 2}, "x", "The first THREE columns are read-only"},
        {"unescaped quote", {3, 1, 3, 2}, "a\"b", nullptr},
        {"lone trailing backslash", {5, 1, 5, 1}, "a\\", nullptr},
    };
    // One window serves all the cases: a refusal leaves nothing behind, so each case finds the
    // state of the first.
    startOnHier();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.message)
            dialogs.expect(c.message, "Zelvane", 0, 1);
        else
            dialogs.expectPrefix("The text cannot be stored", "Zelvane", 0, 1);
        const std::string logBefore = win->mmLog->toPlainText().toStdString();
        win->edEdit->setText(c.text);
        win->sgGrid->setSelectionRect(c.block);
        // 13 is the character code of ENTER, given straight to the handler, so the focus plays no
        // part.
        win->edEditKeyPress(13);
        EXPECT_TRUE(dialogs.allShown());
        EXPECT_EQ(shown(3, 1), "100n");
        EXPECT_EQ(record("C1")->Value, "100n");
        // Catches a write to a field other than Value too, as the last case aims at column 5.
        EXPECT_FALSE(record("C1")->Modified);
        EXPECT_EQ(win->mmLog->toPlainText().toStdString(), logBefore);
        EXPECT_FALSE(red());
    }
}

TEST_F(BulkEditWindowTest, TypingOverTheGridReplacesTheEditText) {
    startOnHier();
    clickCell(3, 2);  // R1's value, 10k
    EXPECT_EQ(win->edEdit->text(), "10k");
    win->Copyfieldfrom1->trigger();
    // All three keys go to the grid: the first has to replace "10k" and the others to follow it,
    // giving "4k7" and not just "7".
    QTest::keyClicks(win->sgGrid, "4k7");
    QCoreApplication::processEvents();
    EXPECT_EQ(win->edEdit->text(), "4k7");
    EXPECT_TRUE(win->edEdit->hasFocus());
    EXPECT_TRUE(win->lCopyfrom->isHidden());  // the focus moved into the edit field
    EXPECT_EQ(record("R1")->Value, "10k");    // nothing written before ENTER

    // Lands at the end only if the typed text is not left selected.
    QTest::keyClicks(win->edEdit, "!");
    press(Qt::Key_Enter);
    EXPECT_EQ(record("R1")->Value, "4k7!");
}

TEST_F(BulkEditWindowTest, ReadOnlyColumnHidesTheEditFieldAndIgnoresTyping) {
    startOnHier();
    clickCell(2, 2);
    EXPECT_TRUE(win->edEdit->isHidden());
    EXPECT_EQ(caption("Label8"), "This grid column is read-only.");
    EXPECT_EQ(win->edEdit->text(), "Device:R");  // filled although hidden
    // Neither typing nor the menu action may move the focus into the hidden field.
    QTest::keyClicks(win->sgGrid, "ab");
    win->Selecteditcell1->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(win->sgGrid->hasFocus());
    EXPECT_EQ(win->edEdit->text(), "Device:R");
    EXPECT_EQ(win->sgGrid->currentCol(), 2);
    EXPECT_EQ(win->sgGrid->currentRow(), 2);

    // Moves from column 2 to column 3 of the same row, so the field is refilled with R1's value.
    press(Qt::Key_Right);  // back to an editable column by the keys
    EXPECT_FALSE(win->edEdit->isHidden());
    EXPECT_EQ(caption("Label8"), "<-- Write new text here then press ENTER");
    EXPECT_EQ(win->edEdit->text(), "10k");
    press(Qt::Key_F8);
    EXPECT_TRUE(win->edEdit->hasFocus());
}

TEST_F(BulkEditWindowTest, ClickOnTheCurrentCellRefillsTheEditField) {
    startOnHier();
    clickCell(5, 6);  // Y1's user field
    EXPECT_EQ(win->edEdit->text(), "spare");
    win->edEdit->setText("typed but not applied");
    // The current cell does not change here, so the refill has to come from the click itself.
    clickCell(5, 6);
    EXPECT_EQ(win->edEdit->text(), "spare");
    win->edEdit->setText("typed but not applied");
    clickCell(5, 5);
    // An empty cell must clear the field, not leave the abandoned text in it.
    EXPECT_EQ(win->edEdit->text(), "");
    EXPECT_FALSE(record("Y1")->Modified);
}

TEST_F(BulkEditWindowTest, BytesThatAreNotUtf8SurviveAnEditOfTheirOwnCell) {
    TempDir dir;
    // C1 holds the lone byte B5, C2 the same sign as the UTF-8 pair C2 B5. The literals are split
    // before "F" because a hex escape would take that letter as another digit.
    dir.write("micro.sch",
              "EESchema Schematic File Version 2\n"
              "$Comp\nL Device:C C1\nF 1 \"4.7\xB5"
              "F\" H 0 0 50  0000 C CNN\n$EndComp\n"
              "$Comp\nL Device:C C2\nF 1 \"1\xC2\xB5"
              "F\" H 0 0 50  0000 C CNN\n$EndComp\n");
    start("micro.sch", dir.path());
    EXPECT_EQ(shown(3, 1), QString::fromUtf8("4.7\xC2\xB5"
                                             "F"));  // Latin-1 shown as such
    EXPECT_EQ(shown(3, 2), QString::fromUtf8("1\xC2\xB5"
                                             "F"));

    clickCell(3, 1);
    win->Selecteditcell1->trigger();
    // The field holds the decoded text, yet an unchanged text must put back the single byte B5,
    // not the pair C2 B5.
    press(Qt::Key_Return);
    EXPECT_EQ(record("C1")->Value,
              "4.7\xB5"
              "F");
    EXPECT_TRUE(record("C1")->Modified);

    // A text the user changed is written as UTF-8.
    QTest::keyClicks(win->edEdit, "x");
    // With "x" added the text is no longer the cell's own, so the one byte B5 becomes the two
    // bytes C2 B5.
    press(Qt::Key_Return);
    EXPECT_EQ(record("C1")->Value,
              "4.7\xC2\xB5"
              "Fx");
}

TEST_F(BulkEditWindowTest, TextsLongerThanALineEditsDefaultLimitAreWrittenWhole) {
    startOnHier();
    std::string text;
    // QLineEdit cuts at 32767 characters by default, and this text passes that. Counting numbers
    // make a lost or repeated piece visible, and the space at the end would reveal trimming.
    for (int i = 0; text.size() < 40000; ++i) text += std::to_string(i) + ' ';
    clickCell(5, 1);
    win->edEdit->setText(QString::fromStdString(text));  // as a paste puts it there
    press(Qt::Key_F8);
    press(Qt::Key_Return);
    EXPECT_EQ(record("C1")->UserField, text);

    // The long text taken from its cell, by a copy-from.
    clickCell(5, 2);
    // F7 is pressed on the receiving cell; the click that follows names the source, so row 1 is
    // copied into row 2.
    press(Qt::Key_F7);
    clickCell(5, 1);
    EXPECT_EQ(record("R1")->UserField, text);
    EXPECT_EQ(cell(5, 2), text);
}

// ENTER and a paste are refused alike on the row shown when no component matches.
TEST_F(BulkEditWindowTest, EnterOrPasteOnTheNoComponentRowWritesAndReportsNothing) {
    struct Case {
        const char* name;
        std::function<void(MainWindowTest&)> write;
    } cases[] = {
        {"ENTER",
         [](MainWindowTest& t) {
             TypeIntoEdit(*t.win, "v");
             t.press(Qt::Key_Return);
         }},
        {"Ctrl+V",
         [](MainWindowTest& t) {
             QGuiApplication::clipboard()->setText("v");
             t.win->sgGrid->setFocus();
             t.press(Qt::Key_V, Qt::ControlModifier);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new window, so the filter, log and undo stack of the case before cannot
        // affect it.
        win.reset();
        cwd.reset();
        startOnHier();
        win->filterFields[1]->setText("zzz");
        // The new filter does not take effect at once, and the click below needs the grid already
        // rebuilt.
        waitForRefresh();
        ASSERT_EQ(caption("lCompCount"), "NO COMPONENT matches filter");
        const QString logBefore = win->mmLog->toPlainText();
        clickCell(3, 1);
        dialogs.expect(kNoComponentRows, "Zelvane", 0, 1);
        c.write(*this);
        EXPECT_TRUE(dialogs.allShown());
        EXPECT_EQ(cell(3, 1), "");
        EXPECT_EQ(shown(3, 1), "");
        EXPECT_EQ(win->mmLog->toPlainText(), logBefore);
        EXPECT_FALSE(red());
        // A refused write must not leave an empty step to undo either.
        EXPECT_EQ(win->undoStack()->count(), 0);
        press(Qt::Key_S, Qt::ControlModifier);  // nothing to save, nothing said
        EXPECT_EQ(win->mmLog->toPlainText(), logBefore);
    }
}
