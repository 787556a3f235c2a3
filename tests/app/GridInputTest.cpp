#include <QApplication>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QUndoStack>

#include "MainWindowFixture.h"

using namespace zelvane;
using namespace zelvane::test;

namespace {

using GridInputTest = MainWindowTest;

// Types `keys` as a fast typist does: every key is queued before the event loop runs and
// goes to the widget that has the focus when the loop delivers it.
void TypeQueued(const std::vector<Qt::Key>& keys) {
    for (Qt::Key key : keys)
        QMetaObject::invokeMethod(
            qApp, [key] { QTest::keyClick(QApplication::focusWidget(), key); },
            Qt::QueuedConnection);
}

QPoint HeaderCentre(const TfmMain& win, int col) {
    const QHeaderView* header = win.sgGrid->horizontalHeader();
    return QPoint(header->sectionViewportPosition(col) + header->sectionSize(col) / 2,
                  header->height() / 2);
}

void ClickHeader(const TfmMain& win, int col) {
    QTest::mouseClick(win.sgGrid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      HeaderCentre(win, col));
}

}  // namespace

TEST_F(GridInputTest, KeysTypedFastOverTheGridKeepTheirOrderUpToEnter) {
    startOnHier();
    clickCell(3, 2);  // R1's value, 10k
    TypeQueued({Qt::Key_1, Qt::Key_2, Qt::Key_K, Qt::Key_Return});
    QCoreApplication::processEvents();
    EXPECT_EQ(win->edEdit->text(), "12k");
    EXPECT_TRUE(win->edEdit->hasFocus());
    EXPECT_EQ(record("R1")->Value, "12k");
    EXPECT_EQ(lastLog(), "Wrote \"12k\" in 1 components.");
}

TEST_F(GridInputTest, EnterAndBackspaceOverTheGridAreHandedToTheEditField) {
    startOnHier();
    selectBlock(5, 5, 5, 6);  // the user fields of U2 (unit b) and Y1 ("spare")
    ASSERT_EQ(win->edEdit->text(), "spare");
    press(Qt::Key_Return);
    EXPECT_TRUE(win->edEdit->hasFocus());
    EXPECT_EQ(record("Y1")->UserField, "spare");
    EXPECT_TRUE(record("Y1")->Modified);
    EXPECT_EQ(shown(5, 5), "spare");
    EXPECT_EQ(lastLog(), "Wrote \"spare\" in 2 components.");
    EXPECT_TRUE(red());

    clickCell(3, 2);
    press(Qt::Key_Backspace);
    EXPECT_EQ(win->edEdit->text(), "");
    EXPECT_TRUE(win->edEdit->hasFocus());
    EXPECT_EQ(record("R1")->Value, "10k");
}

TEST_F(GridInputTest, TheHeaderRowSelectsNothing) {
    startOnHier();
    selectBlock(4, 2, 4, 3);
    const CellRect block = win->sgGrid->selectionRect();
    ClickHeader(*win, 4);
    EXPECT_EQ(win->sgGrid->selectionRect(), block);
    EXPECT_EQ(win->sgGrid->currentRow(), 3);

    // Below the last row there is no cell: the selection stays, also for a drag from there.
    const QRect last = win->sgGrid->visualRect(win->sgGrid->model()->index(rowCount() - 2, 4));
    const QPoint below(last.center().x(), last.bottom() + 40);
    ASSERT_LT(below.y(), win->sgGrid->viewport()->height());
    QTest::mouseClick(win->sgGrid->viewport(), Qt::LeftButton, {}, below);
    QTest::mousePress(win->sgGrid->viewport(), Qt::LeftButton, {}, below);
    QTest::mouseMove(win->sgGrid->viewport(), cellCentre(4, 1));
    QTest::mouseRelease(win->sgGrid->viewport(), Qt::LeftButton, {}, cellCentre(4, 1));
    EXPECT_EQ(win->sgGrid->selectionRect(), block);
    EXPECT_EQ(win->sgGrid->currentRow(), 3);

    // The titles' borders still size the columns.
    QWidget* titles = win->sgGrid->horizontalHeader()->viewport();
    const int border = win->sgGrid->horizontalHeader()->sectionSize(0) - 1;
    QTest::mousePress(titles, Qt::LeftButton, {}, QPoint(border, 5));
    QTest::mouseMove(titles, QPoint(border + 30, 5));
    QTest::mouseRelease(titles, Qt::LeftButton, {}, QPoint(border + 30, 5));
    EXPECT_EQ(win->sgGrid->columnWidth(0), 150);
    EXPECT_EQ(win->sgGrid->selectionRect(), block);

    press(Qt::Key_X);
    press(Qt::Key_Return);
    EXPECT_EQ(lastLog(), "Wrote \"x\" in 2 components.");
    EXPECT_EQ(shown(4, 1), "");
    EXPECT_EQ(shown(4, 4), "Package_SO:SOIC-14_3.9x8.7mm_P1.27mm");
    EXPECT_EQ(record("C1")->Footpr, "");
}

// F7 remembers a block; a release over no cell (a title, below the last row) must not
// write the picked text into it. The mode waits for a release over a data cell.
TEST_F(GridInputTest, CopyFromFinishesOnlyOnAReleaseOverADataCell) {
    startOnHier();
    selectBlock(3, 4, 3, 5);  // the values of both U2 units
    const CellRect block = win->sgGrid->selectionRect();
    press(Qt::Key_F7);
    press(Qt::Key_Down);  // picks the text of row 6 (Y1's value) without finishing
    ASSERT_FALSE(win->lCopyfrom->isHidden());
    const QRect last = win->sgGrid->visualRect(win->sgGrid->model()->index(rowCount() - 2, 3));
    const QPoint below(last.center().x(), last.bottom() + 40);
    ASSERT_LT(below.y(), win->sgGrid->viewport()->height());

    ClickHeader(*win, 1);
    QTest::mouseClick(win->sgGrid->viewport(), Qt::LeftButton, {}, below);
    QTest::mouseClick(win->sgGrid->viewport(), Qt::RightButton, {}, below);
    EXPECT_FALSE(win->lCopyfrom->isHidden());
    EXPECT_EQ(record("U2")->Value, "74HC00");
    EXPECT_FALSE(record("U2")->Modified);
    EXPECT_FALSE(red());
    EXPECT_EQ(win->undoStack()->count(), 0);

    clickCell(3, 1);  // C1's value
    EXPECT_TRUE(win->lCopyfrom->isHidden());
    EXPECT_EQ(record("U2")->Value, "100n");
    EXPECT_EQ(shown(3, 4), "100n");
    EXPECT_EQ(shown(3, 5), "100n");
    EXPECT_EQ(win->sgGrid->selectionRect(), block);
    EXPECT_EQ(lastLog(), "Wrote \"100n\" in 2 components.");

    // Esc still ends a waiting mode.
    press(Qt::Key_F7);
    ClickHeader(*win, 3);
    press(Qt::Key_Escape);
    EXPECT_TRUE(win->lCopyfrom->isHidden());
    clickCell(3, 2);
    EXPECT_EQ(record("U2")->Value, "100n");
}
