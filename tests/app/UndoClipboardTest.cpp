#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QUndoStack>
#include <functional>

#include "MainWindowFixture.h"
#include "SchematicSaver.h"

using namespace zelvane;
using namespace zelvane::test;

namespace {

using UndoClipboardTest = MainWindowTest;
using Keys = std::pair<int, Qt::KeyboardModifiers>;

const char* const kR1Footprint = "Resistor_SMD:R_0603_1608Metric";

// Selects a block, types a text into the edit field and presses ENTER, as the user would.
void Edit(MainWindowTest& t, int col, int top, int bottom, const QString& text) {
    t.selectBlock(col, top, col, bottom);
    t.win->Selecteditcell1->trigger();
    t.win->edEdit->selectAll();
    QTest::keyClicks(t.win->edEdit, text);
    t.press(Qt::Key_Return);
}

// Presses a key combination on the table.
void OnGrid(MainWindowTest& t, int key, Qt::KeyboardModifiers modifiers) {
    t.win->sgGrid->setFocus();
    t.press(key, modifiers);
}

void Sort(MainWindowTest& t, const char* button) {
    QTest::mouseClick(t.win->findChild<QToolButton*>(button), Qt::LeftButton);
}

}  // namespace

TEST_F(UndoClipboardTest, MenuEntriesNameTheStepAndTheirKeysActOutsideTextFields) {
    startOnHier();
    struct Item {
        const char* name;
        const char* caption;
        QList<QKeySequence> shortcuts;
    } items[] = {
        {"Undo1", "&Undo", {QKeySequence(Qt::CTRL | Qt::Key_Z)}},
        {"Redo1",
         "&Redo",
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}},
        {"Copy1", "C&opy", {QKeySequence(Qt::CTRL | Qt::Key_C)}},
        {"Paste1", "&Paste", {QKeySequence(Qt::CTRL | Qt::Key_V)}},
    };
    for (const Item& item : items) {
        const auto* action = win->findChild<QAction*>(item.name);
        ASSERT_TRUE(action) << item.name;
        EXPECT_EQ(action->text(), item.caption);
        EXPECT_EQ(action->shortcuts(), item.shortcuts) << item.name;
    }
    EXPECT_FALSE(win->Undo1->isEnabled());
    EXPECT_FALSE(win->Redo1->isEnabled());

    Edit(*this, 4, 1, 3, "R_0805");  // Footprint of C1, R1, U1
    ASSERT_TRUE(red());
    EXPECT_EQ(win->Undo1->text(), "&Undo Wrote \"R_0805\" in 3 components");
    EXPECT_TRUE(win->Undo1->isEnabled());

    // In the edit field Ctrl+Z is the field's own undo.
    QTest::keyClicks(win->edEdit, "x");
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NE(win->edEdit->text(), "R_0805x");
    EXPECT_EQ(record("R1")->Footpr, "R_0805");
    EXPECT_TRUE(red());

    OnGrid(*this, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(record("C1")->Footpr, "");
    EXPECT_EQ(record("R1")->Footpr, kR1Footprint);
    EXPECT_FALSE(record("R1")->Modified);
    EXPECT_EQ(shown(4, 2), kR1Footprint);
    EXPECT_FALSE(red());
    EXPECT_EQ(lastLog(), "Undone: Wrote \"R_0805\" in 3 components.");
    EXPECT_FALSE(win->Undo1->isEnabled());
    EXPECT_EQ(win->Undo1->text(), "&Undo");
    EXPECT_EQ(win->Redo1->text(), "&Redo Wrote \"R_0805\" in 3 components");
    // The edit field shows the current cell (U1's footprint) again.
    EXPECT_EQ(win->edEdit->text(), shown(4, win->sgGrid->currentRow()));
    EXPECT_NE(win->edEdit->text(), "R_0805");

    for (auto [key, modifiers] : {Keys{Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier},
                                  Keys{Qt::Key_Y, Qt::ControlModifier}}) {
        OnGrid(*this, key, modifiers);
        EXPECT_EQ(record("R1")->Footpr, "R_0805");
        EXPECT_TRUE(red());
        EXPECT_EQ(lastLog(), "Redone: Wrote \"R_0805\" in 3 components.");
        OnGrid(*this, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(record("R1")->Footpr, kR1Footprint);
    }

    // A filter field keeps its own undo and redo.
    win->filterFields[1]->setFocus();
    QTest::keyClicks(win->filterFields[1], "R");
    for (auto [key, modifiers] : {Keys{Qt::Key_Z, Qt::ControlModifier},
                                  Keys{Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier},
                                  Keys{Qt::Key_Y, Qt::ControlModifier}})
        press(key, modifiers);
    EXPECT_EQ(record("R1")->Footpr, kR1Footprint);
    EXPECT_FALSE(red());
}

// Edit, sort, edit, undo, undo, redo, save, undo, save, redo: after each step the records,
// their marks, the cells, the indicator and the file.
TEST_F(UndoClipboardTest, UndoAndRedoFollowTheRecordsThroughSortsAndSaves) {
    TempDir dir;
    for (const char* name : {"root.sch", "power.sch", "sub/logic.sch", "sub/osc.sch"})
        dir.write(name, ReadFile(DataFile(std::string("hier/") + name)));
    start("root.sch", dir.path());
    auto undo = [this] { win->Undo1->trigger(); };
    auto redo = [this] { win->Redo1->trigger(); };
    auto save = [this] { press(Qt::Key_S, Qt::ControlModifier); };
    struct Step {
        const char* name;
        std::function<void()> run;
        const char* r1;
        const char* c1;
        bool r1Marked;
        bool c1Marked;
        bool red;
        const char* r1InFile;
    } steps[] = {
        {"edit R1", [&] { Edit(*this, 3, 2, 2, "22k"); }, "22k", "100n", true, false, true, "10k"},
        {"sort by Value, descending", [&] { Sort(*this, "SpeedButton8"); }, "22k", "100n", true,
         false, true, "10k"},
        {"edit C1", [&] { Edit(*this, 3, rowOf("C1"), rowOf("C1"), "1u"); }, "22k", "1u", true,
         true, true, "10k"},
        {"undo the edit of C1", undo, "22k", "100n", true, false, true, "10k"},
        {"undo the edit of R1", undo, "10k", "100n", false, false, false, "10k"},
        {"redo the edit of R1", redo, "22k", "100n", true, false, true, "10k"},
        {"save", save, "22k", "100n", true, false, false, "22k"},
        {"undo past the save", undo, "10k", "100n", true, false, true, "22k"},
        {"save the undone text", save, "10k", "100n", true, false, false, "10k"},
        {"redo", redo, "22k", "100n", true, false, true, "10k"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
        EXPECT_EQ(record("R1")->Value, step.r1);
        EXPECT_EQ(record("C1")->Value, step.c1);
        EXPECT_EQ(record("R1")->Modified, step.r1Marked);
        EXPECT_EQ(record("C1")->Modified, step.c1Marked);
        EXPECT_EQ(shown(3, rowOf("R1")), step.r1);
        EXPECT_EQ(shown(3, rowOf("C1")), step.c1);
        EXPECT_EQ(red(), step.red);
        EXPECT_NE(ReadFile(dir.file("root.sch"))
                      .find(std::string("F 1 \"") + step.r1InFile + "\" H 2070 1455"),
                  std::string::npos);
    }
    EXPECT_EQ(win->undoStack()->count(), 2);
}

// A save that fails half-way has rewritten some files: an undo after it must mark the
// records, so that the next save writes the old texts back into those files.
// A save that fails writes no file (it is one transaction); an undo after it and a later
// save still leave every file as the document says.
TEST_F(UndoClipboardTest, UndoAfterAFailedSaveAndASecondSaveWriteWhatTheDocumentHolds) {
    TempDir dir;
    for (const char* name : {"root.sch", "power.sch", "sub/logic.sch", "sub/osc.sch"})
        dir.write(name, ReadFile(DataFile(std::string("hier/") + name)));
    start("root.sch", dir.path());
    Edit(*this, 3, rowOf("R1"), rowOf("R1"), "22k");
    Edit(*this, 3, rowOf("U2"), rowOf("U2"), "74HC02");

    const std::string root = ReadFile(dir.file("root.sch"));
    std::filesystem::remove(dir.file("root.sch"));
    dialogs.expectError("Cannot open");
    press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(dialogs.allShown());
    ASSERT_EQ(ReadFile(dir.file("sub/logic.sch")).find("\"74HC02\""), std::string::npos);

    win->Undo1->trigger();
    EXPECT_EQ(record("U2")->Value, "74HC00");
    EXPECT_TRUE(record("U2")->Modified);
    dir.write("root.sch", root);  // a new file: the save asks first
    dialogs.expectPrefix(kChangedOnDiskQuestion, "Zelvane", kFlagsYesNoDefaultNo, kAnswerYes);
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.allShown());
    EXPECT_FALSE(red());
    EXPECT_EQ(ReadFile(dir.file("sub/logic.sch")).find("\"74HC02\""), std::string::npos);
    EXPECT_NE(ReadFile(dir.file("root.sch")).find("\"22k\""), std::string::npos);
}

TEST_F(UndoClipboardTest, ALoadClearsTheHistoryAndTheGuardsAskOnlyWhenTheDocumentDiffers) {
    startOnHier();
    Edit(*this, 3, 1, 1, "1u");
    win->Undo1->trigger();
    ASSERT_FALSE(red());
    bool canClose = false;
    win->FormCloseQuery(canClose);  // no question: the document is as loaded
    EXPECT_TRUE(canClose);

    win->Redo1->trigger();
    dialogs.expectOpen("root.sch");
    dialogs.expect("Do you wish to discard existing changes?", "Unsaved changes", 52, 6);
    win->Open1->trigger();
    EXPECT_TRUE(dialogs.allShown());
    EXPECT_EQ(record("C1")->Value, "100n");
    EXPECT_FALSE(red());
    EXPECT_EQ(win->undoStack()->count(), 0);
    EXPECT_FALSE(win->Undo1->isEnabled());
    EXPECT_FALSE(win->Redo1->isEnabled());
}

TEST_F(UndoClipboardTest, CtrlCCopiesTheSelectedBlockAsTabSeparatedLines) {
    startOnHier();
    QGuiApplication::clipboard()->clear();
    selectBlock(3, 1, 4, 2);  // Value and Footprint of C1 and R1
    OnGrid(*this, Qt::Key_C, Qt::ControlModifier);
    const QString expected = QString("100n\t\n10k\t%1\n").arg(kR1Footprint);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);
    if (QGuiApplication::clipboard()->supportsSelection()) {
        EXPECT_EQ(QGuiApplication::clipboard()->text(QClipboard::Selection), expected);
    }
    EXPECT_TRUE(win->sgGrid->hasFocus());  // not taken as typing

    // The Edit menu copies the table's block wherever the focus is.
    selectBlock(1, 2, 1, 2);
    win->filterFields[0]->setFocus();
    win->Copy1->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "R1");
}

TEST_F(UndoClipboardTest, CtrlVPastesOneLineIntoEveryRowAndLinesOneARow) {
    startOnHier();
    QClipboard* clipboard = QGuiApplication::clipboard();

    clipboard->setText("C_0603\n");
    selectBlock(4, 1, 4, 3);
    OnGrid(*this, Qt::Key_V, Qt::ControlModifier);
    for (int row = 1; row <= 3; ++row) EXPECT_EQ(shown(4, row), "C_0603") << row;
    EXPECT_EQ(record("U1")->Footpr, "C_0603");
    EXPECT_EQ(lastLog(), "Wrote \"C_0603\" in 3 components.");
    EXPECT_TRUE(red());
    EXPECT_EQ(win->Undo1->text(), "&Undo Wrote \"C_0603\" in 3 components");

    clipboard->setText("spare 1\r\nspare 2\r\n");
    selectBlock(5, 1, 5, 3);
    OnGrid(*this, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(shown(5, 1), "spare 1");
    EXPECT_EQ(shown(5, 2), "spare 2");
    EXPECT_EQ(record("R1")->UserField, "spare 2");
    EXPECT_EQ(record("U1")->UserField, "");
    EXPECT_EQ(lastLog(), "Wrote 2 pasted texts in 2 components.");
    EXPECT_EQ(win->undoStack()->count(), 2);

    // More lines than rows: refused, nothing written, no step.
    clipboard->setText("a\nb\nc\n");
    selectBlock(3, 1, 3, 2);
    dialogs.expect(
        "The clipboard holds 3 lines, but only 2 rows are selected. Select as many rows as "
        "lines; nothing was pasted.",
        "Zelvane", 0, 1);
    const QString logBefore = win->mmLog->toPlainText();
    OnGrid(*this, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.allShown());
    EXPECT_EQ(shown(3, 1), "100n");
    EXPECT_EQ(record("C1")->Value, "100n");
    EXPECT_EQ(win->mmLog->toPlainText(), logBefore);
    EXPECT_EQ(win->undoStack()->count(), 2);

    // One undo takes back the whole paste.
    win->Undo1->trigger();
    EXPECT_EQ(shown(5, 1), "");
    EXPECT_EQ(record("R1")->UserField, "");
    EXPECT_EQ(shown(4, 1), "C_0603");

    // In a filter field Ctrl+V is the field's own paste.
    clipboard->setText("C");
    win->filterFields[1]->setFocus();
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(win->filterFields[1]->text(), "C");
    EXPECT_EQ(win->undoStack()->count(), 2);
}

TEST_F(UndoClipboardTest, AFinishedCopyFromIsOneStep) {
    startOnHier();
    selectBlock(3, 1, 3, 2);  // Value of C1 and R1
    win->Copyfieldfrom1->trigger();
    clickCell(3, rowOf("Y1"));
    ASSERT_EQ(record("R1")->Value, "16MHz");
    EXPECT_EQ(win->Undo1->text(), "&Undo Wrote \"16MHz\" in 2 components");
    win->Undo1->trigger();
    EXPECT_EQ(record("C1")->Value, "100n");
    EXPECT_EQ(record("R1")->Value, "10k");
    EXPECT_EQ(shown(3, 2), "10k");
    EXPECT_FALSE(red());
}

// ENTER leaves the focus in the edit field: Ctrl+Z there must take back the write, not only
// the field's text. Text typed since then is the field's own to undo.
TEST_F(UndoClipboardTest, CtrlZInTheEditFieldAfterEnterUndoesTheWrite) {
    startOnHier();
    clickCell(3, 2);  // R1's value, 10k
    win->sgGrid->setFocus();
    QTest::keyClicks(win->sgGrid, "22k");  // typing on the table moves into the field
    press(Qt::Key_Return);
    ASSERT_TRUE(win->edEdit->hasFocus());
    ASSERT_EQ(record("R1")->Value, "22k");

    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(record("R1")->Value, "10k");
    EXPECT_FALSE(record("R1")->Modified);
    EXPECT_EQ(shown(3, 2), "10k");
    EXPECT_FALSE(red());
    EXPECT_EQ(win->edEdit->text(), "10k");
    EXPECT_TRUE(win->edEdit->hasFocus());

    press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(record("R1")->Value, "22k");
    EXPECT_EQ(shown(3, 2), "22k");
    EXPECT_TRUE(red());

    // Typed text: Ctrl+Z takes back the typing first; once the field holds what the table
    // gave it, the next Ctrl+Z reaches the table again.
    QTest::keyClicks(win->edEdit, "x");
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(win->edEdit->text(), "22k");
    EXPECT_EQ(record("R1")->Value, "22k");
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(record("R1")->Value, "10k");
    EXPECT_FALSE(red());

    // After a cell change the field holds the cell's text: the table's history again.
    win->Redo1->trigger();
    clickCell(4, 1);
    win->Selecteditcell1->trigger();
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(record("R1")->Value, "10k");
}

// A text that is not UTF-8 copied and pasted inside the program keeps its bytes; a text
// from another program is taken as UTF-8.
TEST_F(UndoClipboardTest, CopyAndPasteKeepTheBytesOfTheCells) {
    TempDir dir;
    const std::string plusMinus =
        "1n \xB1"
        "5%";  // Latin-1
    const std::string original =
        "EESchema Schematic File Version 2\n"
        "$Comp\nL Device:C C1\nF 1 \"" +
        plusMinus +
        "\" H 0 0 50  0000 C CNN\n$EndComp\n"
        "$Comp\nL Device:C C2\nF 1 \"" +
        plusMinus +
        "\" H 0 0 50  0000 C CNN\n$EndComp\n"
        "$Comp\nL Device:C C3\nF 1 \"1n\" H 0 0 50  0000 C CNN\n$EndComp\n";
    dir.write("pm.sch", original);
    start("pm.sch", dir.path());
    QClipboard* clipboard = QGuiApplication::clipboard();

    selectBlock(3, 1, 3, 1);
    OnGrid(*this, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), QString::fromLatin1(plusMinus.data()));  // for other programs
    selectBlock(3, 2, 3, 3);
    OnGrid(*this, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(record("C2")->Value, plusMinus);
    EXPECT_EQ(record("C3")->Value, plusMinus);
    EXPECT_EQ(cell(3, 3), plusMinus);
    press(Qt::Key_S, Qt::ControlModifier);
    std::string expected = original;
    expected.replace(expected.find("\"1n\""), 4, "\"" + plusMinus + "\"");
    EXPECT_EQ(ReadFile(dir.file("pm.sch")), expected);  // C2's line as it was

    clipboard->setText(QString::fromUtf8("4.7\xC2\xB5"));  // from another program
    selectBlock(3, 3, 3, 3);
    OnGrid(*this, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(record("C3")->Value, "4.7\xC2\xB5");
}
