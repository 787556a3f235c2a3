/*
 * Checks the main window as it stands after opening: what it shows with no file, a missing file, a
 * full hierarchy and one with an unreadable sheet, and how its panels, filters, menus and table
 * are set up. The tests open the window themselves and then read its widgets through members or
 * object names. A dialog must be announced before start(), because the load runs and reports its
 * failures inside that call. Sizes and colours are written out as numbers, so a change of the
 * layout has to be made here too.
 */
#include <QAbstractItemModel>
#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QToolButton>

#include "MainWindowFixture.h"

using namespace zelvane;
using namespace zelvane::test;

namespace {

using StartupTest = MainWindowTest;

// Asks the model and not the header view, so the texts come in model order even if columns have
// been moved on screen.
QStringList HeaderTexts(const QAbstractItemModel* model) {
    QStringList texts;
    for (int col = 0; col < model->columnCount(); ++col)
        texts << model->headerData(col, Qt::Horizontal).toString();
    return texts;
}

// An empty log gives a list with one empty string, not an empty list.
QStringList LogLines(const TfmMain& win) {
    return win.mmLog->toPlainText().split('\n');
}

}  // namespace

TEST_F(StartupTest, WithoutArgumentShowsHeaderAndOneEmptyRow) {
    start();
    EXPECT_EQ(HeaderTexts(win->sgGrid->model()),
              QStringList({"Sheet", "Ref", "Part", "Value", "Footprint", "Userfld"}));
    // The count includes the header row, so 2 means the header and one empty row, and a table of
    // six components has 7.
    EXPECT_EQ(rowCount(), 2);
    EXPECT_EQ(shown(0, 1), "");
    EXPECT_EQ(caption("lCurrentTitle"), "No file");
    EXPECT_EQ(caption("lCurrentFile"), "No file");
    EXPECT_EQ(caption("lCompCount"), "0 matching components");
    EXPECT_EQ(win->mmLog->toPlainText(), "");
    EXPECT_FALSE(red());
    EXPECT_FALSE(win->ckFPInvisible->isChecked());
    EXPECT_TRUE(win->lCopyfrom->isHidden());
    EXPECT_FALSE(win->edEdit->isHidden());
    EXPECT_EQ(win->sgGrid->currentCol(), 0);
    // Row 1 is the first row below the header, so the current cell is a table cell even when
    // nothing is loaded.
    EXPECT_EQ(win->sgGrid->currentRow(), 1);
}

TEST_F(StartupTest, MissingRootFileIsReportedAndLeavesTheEmptyTable) {
    TempDir dir;
    dialogs.expect("File not found x.sch", "Zelvane: error reading sheet", 0, 1);
    start("x.sch", dir.path());
    // A failed load looks different from no load at all: the title is "-" instead of "No file",
    // and the count line says that no component matches instead of giving 0.
    EXPECT_EQ(caption("lCurrentTitle"), "-");
    EXPECT_EQ(caption("lCurrentFile"), "No file");
    EXPECT_EQ(win->document().componentCount(), 0u);
    EXPECT_EQ(rowCount(), 2);
    EXPECT_EQ(caption("lCompCount"), "NO COMPONENT matches filter");
}

TEST_F(StartupTest, LoadsTheHierarchyNamedOnTheCommandLine) {
    startOnHier();
    EXPECT_EQ(caption("lCurrentTitle"), "Test board");
    EXPECT_FALSE(red());
    EXPECT_EQ(win->lCurrentTitle->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    // The relative name is resolved against the working directory, so this holds only while that
    // is the directory of the opened hierarchy.
    const std::string absolute = std::filesystem::absolute("root.sch").string();
    EXPECT_EQ(caption("lCurrentFile").toStdString(), "(" + absolute + ")");
    // The path label follows the title at a gap of 12 pixels, so its position depends on the width
    // of the loaded title.
    EXPECT_EQ(win->lCurrentFile->x(), win->lCurrentTitle->x() + win->lCurrentTitle->width() + 12);
    EXPECT_GE(win->lCurrentFile->width(), win->lCurrentFile->sizeHint().width());

    // Comparing the whole list pins the order in which the sheets are read and also shows that
    // nothing else was logged.
    EXPECT_EQ(LogLines(*win),
              QStringList({"Reading sheet root.sch", "Reading sheet power.sch",
                           "Reading sheet sub/logic.sch", "Reading sheet sub/osc.sch"}));
    EXPECT_EQ(caption("lCompCount"), "6 matching components.");
    ASSERT_EQ(rowCount(), 7);
    // U2 stands here twice because its two units have a row each, and the 6 in the count line
    // counts both.
    const char* refs[] = {"C1", "R1", "U1", "U2", "U2", "Y1"};
    for (int row = 1; row <= 6; ++row) EXPECT_EQ(cell(1, row), refs[row - 1]) << row;
    EXPECT_EQ(shown(0, 3), "Power");
    EXPECT_EQ(shown(4, 2), "Resistor_SMD:R_0603_1608Metric");
}

TEST_F(StartupTest, ReadFailureDuringLoadIsReportedAndTableShowsWhatWasRead) {
    TempDir dir;
    // R7 stands before the sheet entry, so it has been read by the time the load reaches the file
    // that fails.
    dir.write("root.sch",
              "EESchema Schematic File Version 2\n"
              "$Comp\nL Device:R R7\nF 1 \"1k\" H 0 0 50  0000 C CNN\n$EndComp\n"
              "$Sheet\nF0 \"Broken\" 60\nF1 \"broken.sch\" 60\n$EndSheet\n");
    // A directory under the sheet's name exists but cannot be read as a file, whatever rights the
    // test runs with.
    std::filesystem::create_directory(dir.path() / "broken.sch");
    dialogs.expectError("Cannot read");
    start("root.sch", dir.path());
    EXPECT_EQ(caption("lCompCount"), "1 matching components.");
    EXPECT_EQ(cell(1, 1), "R7");
    EXPECT_TRUE(win->isVisible());
}

TEST_F(StartupTest, LayoutKeepsPanelsFixedAndLetsOnlyTheGridGrow) {
    start();
    EXPECT_EQ(win->windowTitle(), "Zelvane by Corvand Electronics (https://www.corvand.example)");
    EXPECT_EQ(win->centralWidget()->size(), QSize(870, 640));
    EXPECT_EQ(win->pnTop->geometry(), QRect(0, 0, 870, 161));
    EXPECT_EQ(win->pnBot->geometry(), QRect(0, 640 - 74, 870, 74));
    // The grid panel gets what the other two leave: 640 - 161 - 74 = 405 pixels, starting right
    // below the top panel.
    EXPECT_EQ(win->pnGrid->geometry(), QRect(0, 161, 870, 640 - 161 - 74));

    // The rectangles are x, y, width and height within the parent widget, except for the filter
    // panels. The 185 in the sums is the width of Panel4: SpeedButton10, for one, starts at 185 -
    // 32 = 153.
    struct Placed {
        const char* name;
        QRect rect;
    } placed[] = {
        {"edEdit", {176, 128, 249, 25}},       {"pnSheet", {6, 64, 105, 60}},
        {"Panel4", {486, 64, 185, 60}},        {"Label5", {30, 2, 185 - 66, 25}},
        {"SpeedButton9", {2, 2, 24, 24}},      {"SpeedButton10", {185 - 32, 2, 24, 24}},
        {"lfFootpr", {2, 30, 185 - 9, 25}},    {"mmLog", {0, 0, 465, 73}},
        {"ckFPInvisible", {478, 30, 303, 24}},
    };
    for (const Placed& p : placed) {
        const auto* w = win->findChild<QWidget*>(p.name);
        ASSERT_TRUE(w) << p.name;
        // The filter panels sit in the filter bar, which scrolls: placed within the top panel.
        const bool panel = w->parentWidget()->objectName() == "pnFilters";
        // mapTo needs pnTop to be an ancestor of the widget, which is why it is used just for the
        // panels in the filter bar.
        const QRect placedAt =
            panel ? QRect(w->mapTo(win->pnTop, QPoint(0, 0)), w->size()) : w->geometry();
        EXPECT_EQ(placedAt, p.rect) << p.name;
    }

    const QRect gridBefore = win->sgGrid->geometry();
    win->resize(win->width() + 200, win->height() + 150);
    // Lets pending layout work finish before the new sizes are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(win->pnTop->height(), 161);
    EXPECT_EQ(win->pnBot->height(), 74);
    // The grid must take the whole growth of 200 by 150 pixels, which leaves none for the panels
    // or the edit field.
    EXPECT_EQ(win->sgGrid->width(), gridBefore.width() + 200);
    EXPECT_EQ(win->sgGrid->height(), gridBefore.height() + 150);
    EXPECT_EQ(win->edEdit->geometry(), QRect(176, 128, 249, 25));
}

TEST_F(StartupTest, FilterBarLooksAndTagsFollowTheColumns) {
    start();
    const char* titles[] = {"Sheet", "Ref", "Part", "Value", "FootPrint", "User"};
    const char* fields[] = {"lFSheet", "lFRef", "lFPart", "lfValue", "lfFootpr", "lfUser"};
    for (int i = 0; i < 6; ++i) {
        const QLabel* title = win->filterTitles[static_cast<std::size_t>(i)];
        EXPECT_EQ(title->objectName(), QString("Label%1").arg(i + 1));
        EXPECT_EQ(title->text(), titles[i]);
        EXPECT_EQ(title->palette().color(QPalette::Window), QColor(192, 220, 192));
        EXPECT_TRUE(title->font().bold());
        // A font sized in points would report -1 here, so this also shows that the size was set in
        // pixels.
        EXPECT_EQ(title->font().pixelSize(), 13);
        EXPECT_EQ(win->filterFields[static_cast<std::size_t>(i)]->objectName(), fields[i]);
        // The buttons are numbered in pairs. For Value, i is 3: SpeedButton7 with tag 4 is "^" and
        // SpeedButton8 with tag 14 is "v".
        const auto* up = win->findChild<QToolButton*>(QString("SpeedButton%1").arg(2 * i + 1));
        const auto* down = win->findChild<QToolButton*>(QString("SpeedButton%1").arg(2 * i + 2));
        ASSERT_TRUE(up && down);
        EXPECT_EQ(up->text(), "^");
        EXPECT_EQ(down->text(), "v");
        EXPECT_EQ(up->property("tag").toInt(), i + 1);
        EXPECT_EQ(down->property("tag").toInt(), i + 11);
        EXPECT_EQ(up->parentWidget(), title->parentWidget());
    }
    EXPECT_EQ(win->lCompCount->palette().color(QPalette::WindowText), QColor(128, 0, 0));
    EXPECT_EQ(win->lCopyfrom->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(win->lCurrentTitle->font().pixelSize(), 16);
    EXPECT_TRUE(win->edEdit->font().bold());
}

TEST_F(StartupTest, MenuCaptionsShortcutsAndTabOrder) {
    start();
    struct Item {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
    } items[] = {
        {"Open1", "&Open", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"Save1", "&Save", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"Reviewchanges1", "Review changes\u2026", QKeySequence(Qt::CTRL | Qt::Key_D)},
        {"Exit1", "E&xit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"Selecteditcell1", "&Select edit cell", QKeySequence(Qt::Key_F8)},
        {"Copyfieldfrom1", "&Copy text from...", QKeySequence(Qt::Key_F7)},
        {"Cancelcopyfrom1", "Cancel copy from", QKeySequence(Qt::Key_Escape)},
        {"About1", "About...", {}},
        {"Columns1", "Columns\u2026", {}},
        {"Addfieldcolumn1", "Add field column\u2026", {}},
        {"Fitcolumnstocontents1", "Fit columns to contents", {}},
    };
    for (const Item& item : items) {
        const auto* action = win->findChild<QAction*>(item.name);
        ASSERT_TRUE(action) << item.name;
        EXPECT_EQ(action->text(), item.caption);
        EXPECT_EQ(action->shortcut(), item.shortcut) << item.name;
        // With this context a shortcut works wherever the focus is in the window, not just on one
        // widget.
        EXPECT_EQ(action->shortcutContext(), Qt::WindowShortcut);
    }
    QStringList menus;
    for (QAction* menu : win->menuBar()->actions()) menus << menu->text();
    EXPECT_EQ(menus, QStringList({"&File", "&Edit", "&View", "?"}));

    // The Tab order wanted: the filter fields from left to right, then the edit field, the table,
    // the log and the check box.
    std::vector<QWidget*> expected(win->filterFields.begin(), win->filterFields.end());
    expected.insert(expected.end(), {win->edEdit, win->sgGrid, win->mmLog, win->ckFPInvisible});
    QWidget* current = win->filterFields[0];
    for (std::size_t i = 1; i < expected.size(); ++i) {
        // The focus chain also holds widgets that Tab passes over, so hidden ones and those
        // without Tab focus are skipped. The chain is a ring: a widget missing from it shows up as
        // a mismatch, not as an end.
        do current = current->nextInFocusChain();
        while (!(current->focusPolicy() & Qt::TabFocus) || !current->isVisible());
        EXPECT_EQ(current, expected[i]) << i;
    }
}

TEST_F(StartupTest, GridSettings) {
    start();
    StringGrid* grid = win->sgGrid;
    EXPECT_TRUE(grid->verticalHeader()->isHidden());
    EXPECT_EQ(grid->verticalHeader()->defaultSectionSize(), 18);
    EXPECT_EQ(grid->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    EXPECT_EQ(grid->horizontalHeader()->defaultSectionSize(), 120);
    // Besides the default, one real column is measured, to show that nothing has resized it during
    // the start.
    EXPECT_EQ(grid->columnWidth(5), 120);
    EXPECT_EQ(grid->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    EXPECT_EQ(grid->horizontalHeader()->font().pixelSize(), 11);
    EXPECT_EQ(grid->selectionMode(), QAbstractItemView::ContiguousSelection);
    // Cells are not edited in place; text goes into them through the edit field.
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(grid->showGrid());
}
