#include <QAction>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

#include "MainWindowFixture.h"
#include "SchematicSaver.h"

using namespace zelvane;
using namespace zelvane::test;

namespace {

const char* const kNotFound = "Warning - internal error - can not find component ";

// tests/data/guard copied into a temporary folder, where the window starts on root.sch:
// R1 in root.sch, R2 and R3 in sub.sch.
class CommandGuardTest : public MainWindowTest {
  protected:
    void SetUp() override {
        for (const char* name : {"root.sch", "sub.sch", "broken.sch"})
            dir.write(name, ReadFile(DataFile(std::string("guard/") + name)));
        start("root.sch", dir.path());
    }

    // While the first box whose text starts with `prefix` is up, lets the refresh timer come
    // due and fire, as the event loop of a real box does, runs `meanwhile`, and counts the
    // table rebuilds in that time.
    void waitInBox(const std::string& prefix, const std::function<void()>& meanwhile = {}) {
        dialogs.whileShown = [this, prefix, meanwhile](const FakeDialogs::Shown& box) {
            if (box.text.rfind(prefix, 0) != 0 || boxesWaitedIn++ > 0) return;
            const qsizetype before = rebuilds->count();
            QTest::qWait(1000);
            if (meanwhile) meanwhile();
            rebuildsInBox += rebuilds->count() - before;
        };
    }

    void startSpying() {
        rebuilds =
            std::make_unique<QSignalSpy>(win->sgGrid->model(), &QAbstractItemModel::modelReset);
    }

    TempDir dir;
    std::unique_ptr<QSignalSpy> rebuilds;
    qsizetype rebuildsInBox = 0;
    int boxesWaitedIn = 0;
};

}  // namespace

// A filter key, then Ctrl+S before the refresh is due; the saver's box stays open past that
// moment. The refresh (a re-sort that moves record contents) must wait for the save's end,
// else the blocks of sub.sch take each other's texts.
TEST_F(CommandGuardTest, ASaveSeesOneDocumentAndTheDueRefreshRunsAfterIt) {
    QTest::mouseClick(win->findChild<QToolButton*>("SpeedButton7"), Qt::LeftButton);  // Value ^
    ASSERT_EQ(cell(1, 1), "R1");
    ASSERT_EQ(cell(1, 2), "R2");
    clickCell(3, 1);
    win->edEdit->setText("1k5");
    win->edEditKeyPress(13);
    clickCell(3, 2);
    win->edEdit->setText("9k");  // R2 now sorts after R3
    win->edEditKeyPress(13);
    ASSERT_TRUE(red());
    // A block the document does not know makes the saver ask while it rewrites root.sch.
    std::string root = ReadFile(dir.file("root.sch"));
    root.insert(root.rfind("$EndSCHEMATC"),
                "$Comp\nL Device:R R99\nF 1 \"0\" H 0 0 50  0000 C CNN\n$EndComp\n");
    WriteFile(dir.file("root.sch"), root);

    startSpying();
    dialogs.expect(std::string(kNotFound) + "R99", "Zelvane", 0, 1);
    // The file changed since the load, so the save asks first; Yes writes.
    dialogs.expectPrefix(kChangedOnDiskQuestion, "Zelvane", kFlagsYesNoDefaultNo, kAnswerYes);
    waitInBox(kNotFound, [this] {
        press(Qt::Key_S, Qt::ControlModifier);
        win->Undo1->trigger();  // an undo would change the texts the save is writing
    });
    QTest::keyClick(win->filterFields[1], Qt::Key_R);
    ASSERT_TRUE(win->tmRefresh->isActive());
    press(Qt::Key_S, Qt::ControlModifier);

    EXPECT_TRUE(dialogs.allShown());
    EXPECT_EQ(rebuildsInBox, 0);
    EXPECT_EQ(rebuilds->count(), 1) << "the refresh that came due ran once, after the save";
    EXPECT_FALSE(win->tmRefresh->isActive());
    EXPECT_EQ(cell(1, 2), "R3");
    EXPECT_EQ(cell(1, 3), "R2");
    EXPECT_FALSE(red());
    EXPECT_EQ(lastLog(), "Modifications saved.");  // once: Ctrl+S inside the box did nothing
    const std::string sub = ReadFile(dir.file("sub.sch"));
    EXPECT_NE(sub.find("F 0 \"R2\" H 0 0 50  0000 C CNN\nF 1 \"9k\""), std::string::npos) << sub;
    EXPECT_NE(sub.find("F 0 \"R3\" H 0 0 50  0000 C CNN\nF 1 \"6k\""), std::string::npos) << sub;
    EXPECT_NE(ReadFile(dir.file("root.sch")).find("F 1 \"1k5\""), std::string::npos);
    EXPECT_EQ(record("R2")->Value, "9k") << "the undo inside the box was dropped";
}

TEST_F(CommandGuardTest, ALoadShowsNoHalfReadDocumentAndTakesNoOtherCommand) {
    startSpying();
    dialogs.expectOpen(dir.file("broken.sch"));
    dialogs.expect("File not found gone.sch", "Zelvane: error reading sheet", 0, 1);
    waitInBox("File not found", [this] {
        // Commands tried while the box is up are dropped.
        QTest::mouseClick(win->findChild<QToolButton*>("SpeedButton8"), Qt::LeftButton);
        win->Exit1->trigger();
    });
    win->filterFields[3]->setText("u");
    win->Open1->trigger();

    EXPECT_TRUE(dialogs.allShown());
    EXPECT_EQ(rebuildsInBox, 0);
    EXPECT_TRUE(win->isVisible());
    EXPECT_EQ(win->sortMethod(), 2);
    EXPECT_EQ(caption("lCurrentTitle"), "Broken");
    EXPECT_EQ(caption("lCompCount"), "1 matching components.");
    EXPECT_EQ(cell(1, 1), "C7");
    EXPECT_FALSE(win->tmRefresh->isActive());
}
