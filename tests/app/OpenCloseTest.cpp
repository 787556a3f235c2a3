/*
 * Checks opening, saving and closing in the real main window, above all what happens to unsaved
 * edits. Dialog answers are queued before the action that needs them, in the order the window will
 * ask; afterwards the tests read the caption, the grid, the document and the unsaved indicator,
 * red(). OpenCloseTest starts on the shared hierarchy and keeps a second schematic in a temporary
 * folder, while SexprWindowTest starts no window itself, so its tests choose their own .kicad_sch
 * root. Tests that save work on copies.
 */
#include <QPlainTextEdit>
#include <QTimer>

#include "Corpus.h"
#include "FakeUserPort.h"
#include "MainWindowFixture.h"
#include "SchematicLoader.h"

using namespace zelvane;
using namespace zelvane::test;

namespace {

const char* const kDiscard = "Do you wish to discard existing changes?";
const char* const kExit = "Do you wish to exit the program without saving changes?";
// The numbers that a message box returns for its Yes and No buttons.
constexpr int kYes = 6;
constexpr int kNo = 7;

// The window on tests/data/hier with one edit applied, and a second schematic beside it.
class OpenCloseTest : public MainWindowTest {
  protected:
    void SetUp() override {
        // The components have no F 0 line, so their references come from the L lines. Sorted by
        // Ref, C9 comes before L1 and lands on row 1.
        other = dir.write("other.sch",
                          "EESchema Schematic File Version 2\nTitle \"Other board\"\n"
                          "$Comp\nL Device:L L1\nF 1 \"10u\" H 0 0 50  0000 C CNN\n$EndComp\n"
                          "$Comp\nL Device:C C9\nF 1 \"1u\" H 0 0 50  0000 C CNN\n$EndComp\n");
        startOnHier();
    }
    // Enter (13) writes the cell's own text back unchanged. That already counts as an edit and
    // turns the indicator on, so no new text is needed.
    void makeUnsaved() {
        clickCell(3, 2);
        win->edEditKeyPress(13);
        ASSERT_TRUE(red());
    }

    TempDir dir;
    std::string other;
};

}  // namespace

TEST_F(OpenCloseTest, OpenWhileUnsavedAsksAndGoesOnOnlyOnYes) {
    struct Case {
        int answer;
        const char* title;
        const char* firstRef;
        bool red;
    } cases[] = {{kNo, "Test board", "C1", true}, {kYes, "Other board", "C9", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Each case needs a fresh window, because the one before may hold an edit or the other
        // file. The window goes before the working directory it was started in.
        win.reset();
        cwd.reset();
        startOnHier();
        makeUnsaved();
        // The file is chosen first and the question comes after it, so a cancelled file dialog
        // never leads to the question.
        dialogs.expectOpen(other);
        dialogs.expect(kDiscard, "Unsaved changes", 52, c.answer);
        win->Open1->trigger();
        EXPECT_TRUE(dialogs.allShown());
        EXPECT_EQ(caption("lCurrentTitle"), c.title);
        EXPECT_EQ(cell(1, 1), c.firstRef);
        EXPECT_EQ(red(), c.red);
    }
    // The last case answered Yes, so the window now holds the two components of the other file.
    EXPECT_EQ(win->document().componentCount(), 2u);
    EXPECT_EQ(lastLog(), "Reading sheet " + other);
}

TEST_F(OpenCloseTest, CtrlOOpensLikeTheMenu) {
    // Nothing has been edited, so only the file dialog is queued and no question is expected.
    dialogs.expectOpen(other);
    press(Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.allShown());
    EXPECT_EQ(caption("lCurrentTitle"), "Other board");
    EXPECT_EQ(rowOf("C9"), 1);
}

TEST_F(OpenCloseTest, CancelledDialogAsksNothing) {
    makeUnsaved();
    dialogs.expectOpen(std::nullopt);
    win->Open1->trigger();
    EXPECT_TRUE(red());
    EXPECT_EQ(caption("lCurrentTitle"), "Test board");
    EXPECT_EQ(win->document().componentCount(), 6u);
}

TEST_F(OpenCloseTest, VanishedFileLeavesTheDocumentAndTheIndicator) {
    makeUnsaved();
    // Only forms the path; no file is created there.
    const std::string gone = dir.file("gone.sch");
    dialogs.expectOpen(gone);
    dialogs.expect(kDiscard, "Unsaved changes", 52, kYes);
    dialogs.expect("File not found " + gone, "Zelvane: error reading sheet", 0, 1);
    win->Open1->trigger();
    // The title is already reset when the file turns out to be missing, but the six components,
    // the edit on R1 and the indicator must survive, or the user would lose work to a failed open.
    EXPECT_EQ(caption("lCurrentTitle"), "-");
    EXPECT_TRUE(red());
    EXPECT_EQ(win->document().componentCount(), 6u);
    EXPECT_EQ(caption("lCompCount"), "6 matching components.");
    EXPECT_EQ(record("R1")->Modified, true);
}

TEST_F(OpenCloseTest, FiltersAndSortStayAndApplyToTheNewDocumentAtOnce) {
    // Both L1 (10u) and C9 (1u) pass the value filter "u"; the Ref filter "c", which ignores case,
    // leaves C9 alone.
    win->filterFields[1]->setText("c");
    win->filterFields[3]->setText("u");
    waitForRefresh();
    dialogs.expectOpen(other);
    win->Open1->trigger();
    // The load itself applies the filter. A timer still running would mean that the grid shows
    // unfiltered rows for a moment.
    EXPECT_FALSE(win->tmRefresh->isActive());
    EXPECT_EQ(caption("lCompCount"), "1 matching components.");
    EXPECT_EQ(cell(1, 1), "C9");
    EXPECT_EQ(win->filterFields[1]->text(), "c");
}

TEST_F(OpenCloseTest, CloseGuardAsksOnlyWhileUnsaved) {
    struct Case {
        const char* name;
        bool unsaved;
        int answer;
        bool closes;
        bool byKey;  // Ctrl+Q instead of the menu
    } cases[] = {{"clean", false, 0, true, false},
                 {"unsaved, No", true, kNo, false, false},
                 {"unsaved, Yes", true, kYes, true, false},
                 {"Ctrl+Q, clean", false, 0, true, true},
                 {"Ctrl+Q, unsaved, No", true, kNo, false, true},
                 {"Ctrl+Q, unsaved, Yes", true, kYes, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        win.reset();
        cwd.reset();
        startOnHier();
        // Clean cases queue no box, and their answer of 0 is never used.
        if (c.unsaved) {
            makeUnsaved();
            dialogs.expect(kExit, "Exit and lose unsaved changes", 52, c.answer);
        }
        if (c.byKey)
            press(Qt::Key_Q, Qt::ControlModifier);
        else
            win->Exit1->trigger();
        EXPECT_TRUE(dialogs.allShown());
        // Closing hides the window but the object lives on, so it can still be asked. Answering
        // Yes does not clear the indicator either.
        EXPECT_EQ(win->isVisible(), !c.closes);
        EXPECT_EQ(red(), c.unsaved);
    }
}

TEST_F(OpenCloseTest, TableShowsNoRowOfTheOldDocumentWhileALoadAsksSomething) {
    makeUnsaved();  // R1's value cell now holds a text of its own
    // The root has no components and one sheet whose file does not exist, so the load stops at an
    // error box after the old document has gone.
    const std::string root = dir.write("holey.sch",
                                       "EESchema Schematic File Version 2\n"
                                       "$Sheet\nF0 \"Gone\" 60\nF1 \"gone.sch\" 60\n$EndSheet\n");
    dialogs.expectOpen(root);
    dialogs.expect(kDiscard, "Unsaved changes", 52, kYes);
    dialogs.expect("File not found gone.sch", "Zelvane: error reading sheet", 0, 1);
    QStringList seen;
    dialogs.whileShown = [&](const FakeDialogs::Shown& box) {
        // The discard question comes earlier, when the old rows are still rightly on screen, so
        // only the error box is examined.
        if (box.title != "Zelvane: error reading sheet") return;
        // Lets pending updates run, so that the cells are read as a user would see them while the
        // box is up.
        QCoreApplication::processEvents();
        for (int row = 1; row < rowCount(); ++row)
            for (int col = 0; col < 6; ++col) seen << shown(col, row);
    };
    win->Open1->trigger();
    seen.removeAll("");
    EXPECT_EQ(seen, QStringList());
    EXPECT_EQ(caption("lCompCount"), "NO COMPONENT matches filter");
}

TEST_F(OpenCloseTest, CtrlSSavesAndAFailedSaveIsReportedAndStaysUnsaved) {
    // A copy of the hierarchy, so that saving writes only into the temporary folder.
    for (const char* name : {"root.sch", "power.sch", "sub/logic.sch", "sub/osc.sch"})
        dir.write(name, ReadFile(DataFile(std::string("hier/") + name)));
    // SetUp() has opened the shared hierarchy; a save there would change the test data, so the
    // window is started again on the copy.
    win.reset();
    cwd.reset();
    start("root.sch", dir.path());
    selectBlock(3, 2, 3, 2);  // R1's value
    win->Selecteditcell1->trigger();
    win->edEdit->selectAll();
    QTest::keyClicks(win->edEdit, "22k");
    press(Qt::Key_Return);
    ASSERT_TRUE(red());

    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(red());
    EXPECT_EQ(lastLog(), "Modifications saved.");
    EXPECT_NE(ReadFile(dir.file("root.sch")).find("F 1 \"22k\" H 2070 1455 50  0000 L CNN"),
              std::string::npos);

    // Writing the same 22k once more is enough to make the document unsaved again.
    press(Qt::Key_Return);  // again, still in the edit field
    ASSERT_TRUE(red());
    // Saving needs the existing file, so removing it makes the save fail. The indicator must stay
    // on, since the edit is not on disk.
    std::filesystem::remove(dir.file("root.sch"));
    dialogs.expectError("Cannot open");
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.allShown());
    EXPECT_TRUE(red());
    EXPECT_TRUE(win->isVisible());
}

namespace {

class SexprWindowTest : public MainWindowTest {
  protected:
    TempDir dir;
};

}  // namespace

// A .kicad_sch root opens like a legacy one: title, one row per use, an edit saved in place.
TEST_F(SexprWindowTest, AKiCad6AndLaterRootOpensAndSavesInPlace) {
    std::filesystem::copy(DataFile("sexpr"), dir.path(), std::filesystem::copy_options::recursive);
    const std::string amp = ReadFile(dir.file("amp.kicad_sch"));
    start("root.kicad_sch", dir.path());
    EXPECT_EQ(caption("lCurrentTitle"), "Amplifiers");
    EXPECT_EQ(rowCount(), 6);  // header, R1, C1 and C2 (one symbol, two uses), U1 twice
    const int c2 = rowOf("C2");
    ASSERT_GT(c2, 0);
    // The literal is split because F is a hex digit: written together, \xB5F would be read as one
    // escape.
    EXPECT_EQ(cell(3, c2),
              "4.7\"\xC2\xB5"
              "F");
    clickCell(3, c2);
    win->edEdit->setText("1\"uF");  // a quote is escaped in this format, not refused
    win->edEditKeyPress(13);
    ASSERT_TRUE(red());
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(red());
    std::string expected = amp;
    // In the file the quote inside the value is escaped with a backslash, while the grid shows it
    // bare.
    const std::string from =
        "\"4.7\\\"\xC2\xB5"
        "F\"";
    // Only the value's text may change, even though the symbol is shown on two rows, C1 and C2.
    expected.replace(expected.find(from), from.size(), "\"1\\\"uF\"");
    EXPECT_EQ(ReadFile(dir.file("amp.kicad_sch")), expected);
}

// Every project of the .kicad_sch corpus (KiCad 6, 7 and 9, repeated sheets, CR LF) opens
// in the window without a box, with the rows and title that a load without the window
// finds.
TEST_F(SexprWindowTest, EveryCorpusProjectOpensInTheWindow) {
    const std::vector<CorpusEntry> projects = SexprCorpusHierarchies();
    if (projects.empty()) GTEST_SKIP() << "no .kicad_sch corpus";
    for (const CorpusEntry& p : projects) {
        SCOPED_TRACE(p.folder.string());
        Document alone;
        FakeUserPort port;
        port.title = "-";  // as the window's title reads while it loads
        {
            ScopedCwd inFolder(p.folder);
            LoadSheet(alone, port, p.root);
        }
        // Without this, a project that loads nothing in both ways would pass.
        ASSERT_GT(alone.componentCount(), 0u);
        win.reset();
        cwd.reset();
        start(p.root, p.folder);
        EXPECT_TRUE(dialogs.allShown());
        EXPECT_EQ(static_cast<std::size_t>(rowCount() - 1), alone.componentCount());
        EXPECT_EQ(caption("lCurrentTitle").toStdString(), port.titleText());
        EXPECT_FALSE(red());
    }
}
