// File/Review changes and the question before saving over a file changed on disk.
#include <fcntl.h>
#include <sys/stat.h>

#include <QAction>
#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

#include "ApplyDiff.h"
#include "MainWindowFixture.h"
#include "SchematicSaver.h"
#include "TfmReview.h"
#include "UserPort.h"

using namespace zelvane;
using namespace zelvane::test;

namespace {

// The window on a copy of tests/data/hier in CR LF, so that saving writes only there.
class ReviewTest : public MainWindowTest {
  protected:
    // The bytes in original are read back from the written copy before the window opens, so the
    // tests compare against CR LF text that no save has touched.
    void SetUp() override {
        for (const char* name : {"root.sch", "power.sch", "sub/logic.sch", "sub/osc.sch"}) {
            std::string crlf;
            for (char c : ReadFile(DataFile(std::string("hier/") + name))) {
                // The source files are taken to end their lines in LF alone; one that already held
                // CR LF would come out as CR CR LF.
                if (c == '\n') crlf += '\r';
                crlf += c;
            }
            dir.write(name, crlf);
        }
        original = ReadFile(dir.file("root.sch"));
        start("root.sch", dir.path());
    }
    // Types a new value into R1's value cell.
    void editR1(const char* text) {
        // Column 3 is Value. The row is looked up by reference, so the helper also works after
        // rows have moved.
        selectBlock(3, rowOf("R1"), 3, rowOf("R1"));
        win->Selecteditcell1->trigger();
        // Selecting the old text first makes the typed keys replace it instead of adding to it.
        win->edEdit->selectAll();
        QTest::keyClicks(win->edEdit, text);
        press(Qt::Key_Return);
        // A failed ASSERT leaves this helper only, not the test that called it, so the caller's
        // later checks still run.
        ASSERT_TRUE(red());
    }
    // Looks the window up anew on every call and gives null when there is none, which is how the
    // tests check that the review has closed. A caller must check the result before using it.
    TfmReview* review() const { return win->findChild<TfmReview*>("fmReview"); }

    TempDir dir;
    std::string original;
};

}  // namespace

// Ties the review to the save: the diff on show, applied to the old bytes, must give exactly the
// file that the save then writes.
TEST_F(ReviewTest, CtrlDShowsExactlyWhatSaveThenWrites) {
    EXPECT_FALSE(win->Reviewchanges1->isEnabled());
    EXPECT_EQ(win->Reviewchanges1->text(), QString::fromUtf8("Review changes\u2026"));
    EXPECT_EQ(win->Reviewchanges1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
    editR1("22k");
    EXPECT_TRUE(win->Reviewchanges1->isEnabled());

    press(Qt::Key_D, Qt::ControlModifier);
    TfmReview* fm = review();
    ASSERT_TRUE(fm);
    EXPECT_TRUE(fm->isVisible());
    EXPECT_EQ(ReadFile(dir.file("root.sch")), original);  // reviewing writes nothing
    EXPECT_FALSE(std::filesystem::exists(dir.file("root.sch.zlvsav")));
    const std::string text = fm->reviewBytes();
    EXPECT_TRUE(
        text.starts_with("=== root.sch ===\n--- root.sch\n+++ root.sch\n@@ -14,7 +14,7 @@\n"))
        << text;
    // Both lines are searched as one string, so the new line must follow the old one directly, and
    // both must end in CR LF.
    EXPECT_NE(text.find("\n-F 1 \"10k\" H 2070 1455 50  0000 L CNN\r\n"
                        "+F 1 \"22k\" H 2070 1455 50  0000 L CNN\r\n"),
              std::string::npos)
        << text;
    // Each CR is shown as a sign, so that lines that differ in their ends alone differ.
    std::string shown = text;
    // One byte gives way to a three-byte sign that holds no CR itself, so searching on from the
    // same position cannot find it again.
    for (std::size_t at = shown.find('\r'); at != std::string::npos; at = shown.find('\r', at))
        shown.replace(at, 1, "\u240D");
    EXPECT_EQ(fm->mmReview->toPlainText().toStdString(), shown);
    EXPECT_EQ(fm->mmReview->font(), QFontDatabase::systemFont(QFontDatabase::FixedFont));

    QTest::mouseClick(fm->btSave, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(review());
    EXPECT_FALSE(red());
    EXPECT_EQ(lastLog(), "Modifications saved.");
    const std::string saved = ReadFile(dir.file("root.sch"));
    // Cuts off the "=== root.sch ===" line and the last byte. That line has 16 characters, so the
    // diff starts at 17 and runs for size - 18 bytes. This works for a review of one file, as the
    // text has no second heading to strip.
    const std::string diff = text.substr(text.find('\n') + 1, text.size() - text.find('\n') - 2);
    EXPECT_EQ(ApplyUnifiedDiff(original, diff), saved);
    std::string expected = original;
    // The search includes the coordinate so that another "10k" in the sheet is not hit; the 5
    // characters replaced are the value with its two quotes.
    expected.replace(expected.find("\"10k\" H 2070"), 5, "\"22k\"");
    EXPECT_EQ(saved, expected);  // one line differs, every CR LF kept
    EXPECT_FALSE(win->Reviewchanges1->isEnabled());
}

TEST_F(ReviewTest, CloseWritesNothing) {
    editR1("22k");
    win->Reviewchanges1->trigger();
    ASSERT_TRUE(review());
    QTest::mouseClick(review()->btClose, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(review());
    // Closing the review must not drop the edit: it is still pending, though the file has its old
    // bytes.
    EXPECT_TRUE(red());
    EXPECT_EQ(ReadFile(dir.file("root.sch")), original);
}

TEST_F(ReviewTest, SavingOverAFileTouchedSinceTheLoadAsksFirstWithNoTheDefault) {
    editR1("22k");
    // The first entry leaves the access time alone and the second sets the modification time. The
    // bytes stay the same, so the question below comes from the time stamp and not from the
    // contents.
    struct timespec later[2] = {{0, UTIME_OMIT}, {2000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.file("root.sch").c_str(), later, 0), 0);
    const std::string question =
        std::string(kChangedOnDiskQuestion) + "root.sch\n" + kChangedOnDiskAsk;

    // This answer must stop the save: the edit stays pending and the file keeps its old bytes.
    dialogs.expect(question, "Zelvane", kFlagsYesNoDefaultNo, 7);
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.allShown());
    EXPECT_TRUE(red());
    EXPECT_EQ(ReadFile(dir.file("root.sch")), original);
    EXPECT_FALSE(std::filesystem::exists(dir.file("root.sch.zlvsav")));

    // The question has to come again, because refusing once does not make the window accept the
    // file's new time stamp.
    dialogs.expect(question, "Zelvane", kFlagsYesNoDefaultNo, kAnswerYes);
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.allShown());
    EXPECT_FALSE(red());
    EXPECT_NE(ReadFile(dir.file("root.sch")).find("\"22k\""), std::string::npos);
}

// Above the diff, one line per component and field that a save changes, with old and new
// text; undone and unchanged texts are not listed.
TEST_F(ReviewTest, TheReviewListsEveryChangedFieldAboveTheDiff) {
    editR1("22k");
    // A second edit of the same field: the review must give the text before the first edit and the
    // latest one, 10k and 33k, without the 22k between them.
    editR1("33k");
    selectBlock(4, rowOf("U2"), 4, rowOf("U2") + 1);  // both units of U2: one component
    win->Selecteditcell1->trigger();
    win->edEdit->selectAll();
    QTest::keyClicks(win->edEdit, "SOIC-14");
    press(Qt::Key_Return);
    selectBlock(5, rowOf("C1"), 5, rowOf("C1"));
    win->edEditKeyPress(13);  // the same text: nothing changes
    selectBlock(3, rowOf("Y1"), 3, rowOf("Y1"));
    win->Selecteditcell1->trigger();
    QTest::keyClicks(win->edEdit, "x");
    press(Qt::Key_Return);
    // Undo takes back the latest step, so it has to follow the edit of Y1 directly.
    win->Undo1->trigger();  // Y1 as it was

    win->Reviewchanges1->trigger();
    TfmReview* fm = review();
    ASSERT_TRUE(fm);
    // R1 in the root sheet and U2 in the Logic sheet count; C1, rewritten with its own text, and
    // Y1, undone, do not.
    EXPECT_EQ(fm->lChangeCount->text(), "2 fields of 2 components in 2 files");
    QStringList lines;
    for (int row = 0; row < fm->tvChanges->model()->rowCount(); ++row) {
        QStringList cells;
        // The five columns are sheet, reference, field, old text and new text.
        for (int col = 0; col < 5; ++col)
            cells << fm->tvChanges->model()->index(row, col).data().toString();
        lines << cells.join(" | ");
    }
    EXPECT_EQ(lines, QStringList({"<root> | R1 | Value | 10k | 33k",
                                  "Logic | U2 | Footprint | "
                                  "Package_SO:SOIC-14_3.9x8.7mm_P1.27mm | SOIC-14"}));
    EXPECT_LT(fm->tvChanges->y(), fm->mmReview->y());

    QTest::mouseClick(fm->btSave, Qt::LeftButton);
    QCoreApplication::processEvents();
    // The review window has been in front, so the main window must be active again before editR1
    // sends it keys.
    win->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
    editR1("44k");
    win->Reviewchanges1->trigger();
    ASSERT_TRUE(review());
    EXPECT_EQ(review()->lChangeCount->text(), "1 field of 1 component in 1 file");
    // Column 3 holds the old text. A save moves the base of the comparison, so it reads 33k and no
    // longer the 10k of the first load.
    EXPECT_EQ(review()->tvChanges->model()->index(0, 3).data(), "33k");  // as the save left it
    review()->close();
}

namespace {

// The window on a copy of tests/data/sexpr in CR LF.
class SexprReviewTest : public MainWindowTest {
  protected:
    void SetUp() override {
        for (const char* name : {"root.kicad_sch", "amp.kicad_sch"}) {
            std::string crlf;
            for (char c : ReadFile(DataFile(std::string("sexpr/") + name))) {
                if (c == '\n') crlf += '\r';
                crlf += c;
            }
            dir.write(name, crlf);
        }
        start("root.kicad_sch", dir.path());
    }
    TempDir dir;
};

}  // namespace

// A .kicad_sch row takes a paste, an undo and a redo as a legacy one does, and the review
// shows the one value that the save then changes, in place, every CR LF kept.
TEST_F(SexprReviewTest, PasteUndoReviewAndSaveChangeOnlyTheValuesBytes) {
    const std::string amp = ReadFile(dir.file("amp.kicad_sch"));
    const int c1 = rowOf("C1");
    // Row 0 is the header, so a component's row must be above 0.
    ASSERT_GT(c1, 0);
    selectBlock(4, c1, 4, c1);  // C1's footprint: the symbol that C2 uses too
    QGuiApplication::clipboard()->setText("Capacitor_SMD:C_0805_2012Metric\n");
    // With the focus in a text field, Ctrl+V would paste into that field and not into the table.
    win->sgGrid->setFocus();
    press(Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(red());
    EXPECT_EQ(cell(4, rowOf("C2")), "Capacitor_SMD:C_0805_2012Metric");
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(red());
    EXPECT_EQ(cell(4, rowOf("C2")), "Capacitor_SMD:C_0603_1608Metric");
    // The redo puts the paste back, so that there is a change to review and save.
    press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(red());

    press(Qt::Key_D, Qt::ControlModifier);
    TfmReview* fm = win->findChild<TfmReview*>("fmReview");
    ASSERT_TRUE(fm);
    const std::string text = fm->reviewBytes();
    EXPECT_TRUE(text.starts_with("=== amp.kicad_sch ===\n")) << text;
    EXPECT_NE(text.find("\n-    (property \"Footprint\" \"Capacitor_SMD:C_0603_1608Metric\"" +
                        std::string(" (at 30 30 0)\r\n")),
              std::string::npos)
        << text;
    QTest::mouseClick(fm->btSave, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(red());
    std::string expected = amp;
    const std::string from = "\"Capacitor_SMD:C_0603_1608Metric\"";
    // The first and the last match being at one position rules out a second occurrence, so the
    // replacement below cannot pick the wrong one.
    ASSERT_EQ(expected.find(from), expected.rfind(from));
    expected.replace(expected.find(from), from.size(), "\"Capacitor_SMD:C_0805_2012Metric\"");
    const std::string saved = ReadFile(dir.file("amp.kicad_sch"));
    EXPECT_EQ(saved, expected);
    // The same cut as for the legacy sheet: the heading has 21 characters here, so the diff starts
    // at 22.
    const std::string diff = text.substr(text.find('\n') + 1, text.size() - text.find('\n') - 2);
    EXPECT_EQ(ApplyUnifiedDiff(amp, diff), saved);
}
