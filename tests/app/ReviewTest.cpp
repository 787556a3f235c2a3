// File/Review changes and the question before saving over a file changed on disk.
#include <fcntl.h>
#include <sys/stat.h>

#include <QAction>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>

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
    void SetUp() override {
        for (const char* name : {"root.sch", "power.sch", "sub/logic.sch", "sub/osc.sch"}) {
            std::string crlf;
            for (char c : ReadFile(DataFile(std::string("hier/") + name))) {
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
        selectBlock(3, rowOf("R1"), 3, rowOf("R1"));
        win->Selecteditcell1->trigger();
        win->edEdit->selectAll();
        QTest::keyClicks(win->edEdit, text);
        press(Qt::Key_Return);
        ASSERT_TRUE(red());
    }
    TfmReview* review() const { return win->findChild<TfmReview*>("fmReview"); }

    TempDir dir;
    std::string original;
};

}  // namespace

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
    EXPECT_NE(text.find("\n-F 1 \"10k\" H 2070 1455 50  0000 L CNN\r\n"
                        "+F 1 \"22k\" H 2070 1455 50  0000 L CNN\r\n"),
              std::string::npos)
        << text;
    // Each CR is shown as a sign, so that lines that differ in their ends alone differ.
    std::string shown = text;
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
    const std::string diff = text.substr(text.find('\n') + 1, text.size() - text.find('\n') - 2);
    EXPECT_EQ(ApplyUnifiedDiff(original, diff), saved);
    std::string expected = original;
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
    EXPECT_TRUE(red());
    EXPECT_EQ(ReadFile(dir.file("root.sch")), original);
}

TEST_F(ReviewTest, SavingOverAFileTouchedSinceTheLoadAsksFirstWithNoTheDefault) {
    editR1("22k");
    struct timespec later[2] = {{0, UTIME_OMIT}, {2000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.file("root.sch").c_str(), later, 0), 0);
    const std::string question =
        std::string(kChangedOnDiskQuestion) + "root.sch\n" + kChangedOnDiskAsk;

    dialogs.expect(question, "Zelvane", kFlagsYesNoDefaultNo, 7);
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.allShown());
    EXPECT_TRUE(red());
    EXPECT_EQ(ReadFile(dir.file("root.sch")), original);
    EXPECT_FALSE(std::filesystem::exists(dir.file("root.sch.zlvsav")));

    dialogs.expect(question, "Zelvane", kFlagsYesNoDefaultNo, kAnswerYes);
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.allShown());
    EXPECT_FALSE(red());
    EXPECT_NE(ReadFile(dir.file("root.sch")).find("\"22k\""), std::string::npos);
}
