/*
 * Exercises the filter fields, their titles and the sort arrows above the grid, together with the
 * status line that describes the selection. A change in a filter field only starts tmRefresh, and
 * the rows are rebuilt when it fires, so tests wait for the timer before they look at the result.
 * An arrow click re-sorts at once. Row numbers count the title row as 0, so the first component is
 * in row 1.
 */
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

#include "MainWindowFixture.h"

using namespace zelvane;
using namespace zelvane::test;

namespace {

using FilterBarTest = MainWindowTest;

// Reads the references in display order from the model itself, whose rows start at 0 and leave out
// the title row.
QStringList Refs(const TfmMain& win) {
    QStringList refs;
    const QAbstractItemModel* model = win.sgGrid->model();
    for (int row = 0; row < model->rowCount(); ++row)
        refs << model->data(model->index(row, 1)).toString();
    return refs;
}

}  // namespace

TEST_F(FilterBarTest, ABurstOfTypingRefreshesOnce700msAfterTheFirstChange) {
    startOnHier();
    QSignalSpy resets(win->sgGrid->model(), &QAbstractItemModel::modelReset);
    QElapsedTimer clock;
    qint64 refreshedAt = -1;
    QObject::connect(win->sgGrid->model(), &QAbstractItemModel::modelReset, win.get(),
                     [&] { refreshedAt = clock.elapsed(); });

    clock.start();
    QTest::keyClick(win->filterFields[1], Qt::Key_U);
    QTest::qWait(300);
    QTest::keyClick(win->filterFields[1], Qt::Key_2);
    QTest::qWait(300);
    QTest::keyClick(win->filterFields[3], Qt::Key_7);
    const qint64 lastKeyAt = clock.elapsed();
    // The keys fall at about 0, 300 and 600 ms. On a slow machine the refresh due at 700 ms could
    // run before the checks below, which would then fail for no fault of the window.
    if (lastKeyAt >= 680) GTEST_SKIP() << "the machine was too slow to type a burst";
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(caption("lCompCount"), "6 matching components.");

    // Long enough for a second refresh to show up as well, had the last key started one of its
    // own.
    QTest::qWait(1600);
    EXPECT_EQ(resets.count(), 1);
    // Leaves 5 ms of slack for a timer that fires slightly early.
    EXPECT_GE(refreshedAt, 695);
    // With the last key at 600 ms the limit is 1100 ms. A timer restarted by each key would fire
    // at about 1300 ms and miss it.
    EXPECT_LT(refreshedAt, lastKeyAt + 500);  // counted from the first change, not the last
    EXPECT_EQ(caption("lCompCount"), "2 matching components.");
    EXPECT_EQ(Refs(*win), QStringList({"U2", "U2"}));
    EXPECT_FALSE(win->tmRefresh->isActive());
}

TEST_F(FilterBarTest, ArrowButtonResortsAndFollowsTheCurrentCellButTheTimerDoesNot) {
    startOnHier();
    clickCell(3, 1);
    EXPECT_EQ(win->edEdit->text(), "100n");

    QTest::mouseClick(win->findChild<QToolButton*>("SpeedButton8"),
                      Qt::LeftButton);  // Value, descending
    EXPECT_EQ(win->sortMethod(), 14);
    EXPECT_EQ(caption("lCompCount"), "6 matching components.");
    // The current cell stays at the same position while another component moves into it, so the
    // edit field has to take over the new text.
    EXPECT_EQ(win->sgGrid->currentCol(), 3);
    EXPECT_EQ(win->sgGrid->currentRow(), 1);
    EXPECT_EQ(shown(3, 1), "AMS1117-3.3");
    EXPECT_EQ(win->edEdit->text(), "AMS1117-3.3");

    // A refresh by the timer leaves the edit field alone although row 1 changes.
    win->filterFields[1]->setText("Y");
    waitForRefresh();
    EXPECT_EQ(cell(1, 1), "Y1");
    EXPECT_EQ(win->edEdit->text(), "AMS1117-3.3");
}

TEST_F(FilterBarTest, RefreshKeepsCurrentCellAndSelectionWithinTheNewRows) {
    startOnHier();
    selectBlock(4, 2, 4, 5);
    EXPECT_EQ(win->sgGrid->selectionRect(), (CellRect{4, 2, 4, 5}));
    QTest::mouseClick(win->findChild<QToolButton*>("SpeedButton3"), Qt::LeftButton);
    EXPECT_EQ(win->sgGrid->selectionRect(), (CellRect{4, 2, 4, 5}));
    EXPECT_EQ(win->sgGrid->currentRow(), 5);

    // The old block covers rows 2 to 5. With three rows left its bottom and the current row are
    // cut to 3, while its top stays at 2.
    win->filterFields[1]->setText("U");  // three rows remain
    waitForRefresh();
    EXPECT_EQ(rowCount(), 4);
    EXPECT_EQ(win->sgGrid->selectionRect(), (CellRect{4, 2, 4, 3}));
    EXPECT_EQ(win->sgGrid->currentRow(), 3);
    EXPECT_EQ(win->sgGrid->currentCol(), 4);

    win->filterFields[1]->setText("nothing like it");
    waitForRefresh();
    // The grid keeps one blank data row when nothing matches, so the count with the title row is 2
    // and the current cell still has a place to be.
    EXPECT_EQ(rowCount(), 2);
    EXPECT_EQ(caption("lCompCount"), "NO COMPONENT matches filter");
    EXPECT_EQ(shown(1, 1), "");
    EXPECT_EQ(win->sgGrid->currentRow(), 1);
}

TEST_F(FilterBarTest, UpAndDownInAFilterFieldMoveTheFocusToTheGrid) {
    startOnHier();
    struct Case {
        int key;
        bool toGrid;
    } cases[] = {
        {Qt::Key_Up, true}, {Qt::Key_Down, true}, {Qt::Key_Left, false}, {Qt::Key_A, false}};
    for (const Case& c : cases) {
        QLineEdit* field = win->filterFields[4];
        // An earlier case may have moved the focus to the grid, so each one starts by putting it
        // back and waiting until it has arrived.
        field->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }));
        press(c.key);
        EXPECT_EQ(win->sgGrid->hasFocus(), c.toGrid) << c.key;
    }
}

TEST_F(FilterBarTest, DoubleClickOnATitleClearsItsField) {
    startOnHier();
    win->filterFields[3]->setText("10k");
    waitForRefresh();
    EXPECT_EQ(caption("lCompCount"), "1 matching components.");

    QTest::mouseDClick(win->filterTitles[3], Qt::LeftButton);
    EXPECT_EQ(win->filterFields[3]->text(), "");
    // Clearing by double-click is a filter change like typing: the rows come back only when the
    // timer fires.
    EXPECT_TRUE(win->tmRefresh->isActive());
    waitForRefresh();
    EXPECT_EQ(caption("lCompCount"), "6 matching components.");

    // On an empty field nothing happens: no refresh pending, copy-from stays on.
    win->Copyfieldfrom1->trigger();
    // A filter change would end copy-from, so the mode still being on also shows that no change
    // was signalled.
    QTest::mouseDClick(win->filterTitles[3], Qt::LeftButton);
    EXPECT_FALSE(win->tmRefresh->isActive());
    EXPECT_FALSE(win->lCopyfrom->isHidden());
}

TEST_F(FilterBarTest, FilterChangeEndsCopyFromButAnArrowClickDoesNot) {
    startOnHier();
    win->Copyfieldfrom1->trigger();
    QTest::mouseClick(win->findChild<QToolButton*>("SpeedButton4"), Qt::LeftButton);
    EXPECT_FALSE(win->lCopyfrom->isHidden());
    // Text set by the program counts as a change just as typed text does.
    win->filterFields[5]->setText("x");
    EXPECT_TRUE(win->lCopyfrom->isHidden());
}

TEST_F(FilterBarTest, TheStatusLineSaysWhatTheNextEnterWritesInto) {
    start();
    EXPECT_EQ(caption("lSelection"), "1 cell of Sheet selected (read-only)");
    win.reset();
    startOnHier();
    struct Case {
        int col, top, col2, bottom;
        const char* status;
    } cases[] = {
        {4, 1, 4, 5, "5 cells of Footprint selected (5 components)"},
        {3, 2, 3, 2, "1 cell of Value selected (1 component)"},
        {3, 1, 5, 2, "6 cells of Value to Userfld selected (2 components)"},
        {1, 2, 1, 3, "2 cells of Ref selected (read-only)"},
    };
    // The components are counted by rows, so both U2 units count in the first case. In the third,
    // three columns by two rows make 6 cells but 2 components.
    for (const Case& c : cases) {
        selectBlock(c.col, c.top, c.col2, c.bottom);
        EXPECT_EQ(caption("lSelection"), c.status);
    }
    win->sgGrid->setFocus();
    // The last case left rows 2 and 3 selected with row 3 current, so Shift+Down extends the block
    // to row 4.
    press(Qt::Key_Down, Qt::ShiftModifier);  // the keys change the selection too
    EXPECT_EQ(caption("lSelection"), "3 cells of Ref selected (read-only)");

    win->filterFields[1]->setText("zzz");
    waitForRefresh();
    clickCell(3, 1);
    // The blank row left by a filter without matches can be selected, but no component stands
    // behind it.
    EXPECT_EQ(caption("lSelection"), "1 cell of Value selected (no component)");
}

// A refresh keeps the selected rows by number while other components move under them;
// the status line shows what the next ENTER would write into.
TEST_F(FilterBarTest, AfterARefilterTheStatusLineShowsTheSelectionAsItNowIs) {
    startOnHier();
    selectBlock(3, 2, 3, 6);  // Value of R1 .. Y1
    win->Selecteditcell1->trigger();
    QTest::keyClicks(win->edEdit, "1k");
    press(Qt::Key_Return);
    ASSERT_EQ(caption("lSelection"), "5 cells of Value selected (5 components)");

    QTest::keyClicks(win->filterFields[1], "u");  // U1, U2, U2
    waitForRefresh();
    ASSERT_EQ(Refs(*win), QStringList({"U1", "U2", "U2"}));
    // Rows 2 to 6 are cut to 2 and 3, which now hold the two U2 units. U1 has moved up to row 1,
    // out of the selection.
    EXPECT_EQ(win->sgGrid->selectionRect(), (CellRect{3, 2, 3, 3}));
    EXPECT_EQ(caption("lSelection"), "2 cells of Value selected (2 components)");

    win->filterFields[1]->setText("zzz");
    waitForRefresh();
    // Only the blank row 1 remains, so the selection moves up to it.
    EXPECT_EQ(caption("lSelection"), "1 cell of Value selected (no component)");
}
