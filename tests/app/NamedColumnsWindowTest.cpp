/*
 * Drives the real main window on a temporary copy of a legacy schematic with named fields, and
 * checks the grid columns that show those fields. The tests tick a name in the View menu, then
 * read headers, cells, filter panels and captions back from the window, which holds the shared
 * state; those that save compare the written file with its earlier text. The fixed columns are 0
 * to 5, so the first named column is 6. Rows start sorted by Ref, which puts C1, C2, R1 and R2 on
 * rows 1 to 4. Typed filters take effect after a delay, so waitForRefresh() comes before the rows
 * are read.
 */
#include <QAction>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QUndoStack>
#include <cstring>
#include <filesystem>

#include "Columns.h"
#include "MainWindowFixture.h"
#include "NamedColumns.h"
#include "TfmColumns.h"

using namespace zelvane;
using namespace zelvane::test;
namespace fs = std::filesystem;

namespace {

// The window on a copy of tests/data/named (a Version 4 file with named fields).
class NamedColumnsTest : public MainWindowTest {
  protected:
    // Tests that save write into the copy, so the files under tests/data keep their contents. The
    // copy is also the working directory, which is why the root can be given by its bare name.
    void SetUp() override {
        fs::copy(DataFile("named"), dir.path(), fs::copy_options::recursive);
        start("root.sch", dir.path());
    }

    // Separators read as "-", so one list comparison checks the grouping of the menu as well as
    // its names.
    QStringList viewEntries() const {
        QStringList out;
        for (QAction* a : win->View1->actions()) out << (a->isSeparator() ? "-" : a->text());
        return out;
    }
    // Triggering toggles the entry, so a second call with the same name unticks it. The ASSERT
    // leaves only this helper; the calling test goes on.
    void tick(const std::string& name) {
        QAction* entry = win->namedColumns->entry(name);
        ASSERT_TRUE(entry) << name;
        entry->trigger();
    }
    // Starts at row 1 because row 0 is the header. The list holds just the rows that pass the
    // filter, in their sorted order, so comparing it checks filtering and sorting too.
    QStringList column(int col) const {
        QStringList out;
        for (int row = 1; row < rowCount(); ++row) out << shown(col, row);
        return out;
    }
    QString header(int col) const {
        return win->sgGrid->model()->headerData(col, Qt::Horizontal).toString();
    }

    TempDir dir;
};

}  // namespace

TEST_F(NamedColumnsTest, ViewMenuListsTheNamesAndTickingShowsAColumnWithItsPanel) {
    QStringList menus;
    for (QAction* menu : win->menuBar()->actions()) menus << menu->text();
    EXPECT_EQ(menus, QStringList({"&File", "&Edit", "&View", "?"}));
    // MPN and mpn differ only in case, yet they are two names with an entry each.
    EXPECT_EQ(viewEntries(),
              QStringList({"Columns\u2026", "Add field column\u2026", "-", "Manufacturer", "MPN",
                           "mpn", "-", "Fit columns to contents"}));
    EXPECT_EQ(win->sgGrid->model()->columnCount(), 6);
    EXPECT_EQ(win->sgGrid->model()->headerData(5, Qt::Horizontal, Qt::ToolTipRole).toString(),
              "Field 3 (KiCad 5 names it Datasheet)");

    tick("Manufacturer");
    EXPECT_TRUE(win->namedColumns->entry("Manufacturer")->isChecked());
    ASSERT_EQ(win->sgGrid->model()->columnCount(), 7);
    EXPECT_EQ(header(6), "Manufacturer");
    // Sorted by Ref: C1 C2 R1 R2; C1 has no such field.
    EXPECT_EQ(column(1), QStringList({"C1", "C2", "R1", "R2"}));
    EXPECT_EQ(column(6), QStringList({"", "Murata", "Yageo", "bourns"}));

    // The panel comes after the six and the bar scrolls to reach it.
    QLineEdit* field = win->namedColumns->filterField("Manufacturer");
    ASSERT_TRUE(field);
    EXPECT_EQ(win->namedColumns->title("Manufacturer")->text(), "Manufacturer");
    // Both positions are mapped into pnTop first, because a widget's own x counts from its parent
    // and the two could not be compared otherwise.
    EXPECT_GT(
        field->mapTo(win->pnTop, QPoint()).x(),
        win->filterPanels[5]->mapTo(win->pnTop, QPoint()).x() + win->filterPanels[5]->width());
    EXPECT_TRUE(win->sbFilters->horizontalScrollBar()->isVisible());
    EXPECT_GT(win->sbFilters->horizontalScrollBar()->maximum(), 0);
    // The scroll bar adds its height to the panel's 161 pixels, and the edit field moves down by
    // the same amount, so the bar covers nothing.
    EXPECT_EQ(win->pnTop->height(), 161 + win->sbFilters->horizontalScrollBar()->height());
    EXPECT_EQ(win->edEdit->y() + win->pnTop->y(),
              128 + win->sbFilters->horizontalScrollBar()->height());

    tick("mpn");  // the other spelling is its own column
    EXPECT_EQ(header(7), "mpn");
    EXPECT_EQ(column(7), QStringList({"GRM155", "", "", ""}));

    tick("Manufacturer");  // untick
    EXPECT_FALSE(win->namedColumns->entry("Manufacturer")->isChecked());
    // The count drops from 8 to 7 and mpn moves from 7 to 6: a column number is valid only until
    // the next tick or untick.
    EXPECT_EQ(win->sgGrid->model()->columnCount(), 7);
    EXPECT_EQ(header(6), "mpn");
    EXPECT_EQ(win->namedColumns->filterField("Manufacturer"), nullptr);
    tick("mpn");
    EXPECT_EQ(win->sgGrid->model()->columnCount(), 6);
    // With the last named panel gone the bar goes too, and the layout must return to exactly its
    // size without named columns.
    EXPECT_EQ(win->pnTop->height(), 161);
    EXPECT_EQ(win->edEdit->geometry(), QRect(176, 128, 249, 25));
}

TEST_F(NamedColumnsTest, ANamedColumnFiltersAndSortsStablyBothWays) {
    tick("Manufacturer");
    // Murata and Yageo contain an "a"; bourns and the empty cell of C1 do not, which leaves C2 and
    // R1.
    QTest::keyClicks(win->namedColumns->filterField("Manufacturer"), "*a*");
    waitForRefresh();
    EXPECT_EQ(column(1), QStringList({"C2", "R1"}));
    EXPECT_EQ(caption("lCompCount"), "2 matching components.");

    // A double-click on its title clears it, as on the six.
    QTest::mouseDClick(win->namedColumns->title("Manufacturer"), Qt::LeftButton);
    waitForRefresh();
    EXPECT_EQ(column(1), QStringList({"C1", "C2", "R1", "R2"}));

    QTest::mouseClick(win->namedColumns->sortButton("Manufacturer", false), Qt::LeftButton);
    // Capitals sort before small letters, so bourns comes after Yageo. A component without the
    // field sorts as empty text, ahead of the others.
    EXPECT_EQ(column(6), QStringList({"", "Murata", "Yageo", "bourns"}));
    QTest::mouseClick(win->namedColumns->sortButton("Manufacturer", true), Qt::LeftButton);
    EXPECT_EQ(column(6), QStringList({"bourns", "Yageo", "Murata", ""}));
    EXPECT_EQ(column(1), QStringList({"R2", "R1", "C2", "C1"}));

    // Ties keep the order of the sort before: by Ref descending, then Manufacturer present.
    tick("MPN");
    QTest::mouseClick(win->findChild<QToolButton*>("SpeedButton4"), Qt::LeftButton);
    QTest::mouseClick(win->namedColumns->sortButton("MPN", false), Qt::LeftButton);
    // Ref descending gives R2, R1, C2, C1. Only R1 has an MPN, so the ascending sort moves it
    // behind the three empty cells, and R2, C2, C1 keep their order.
    EXPECT_EQ(column(1), QStringList({"R2", "C2", "C1", "R1"}));
}

TEST_F(NamedColumnsTest, EnterWritesTheFieldAndTheSaveChangesOnlyThoseLines) {
    tick("Manufacturer");
    selectBlock(6, 1, 6, 2);  // C1 (no field) and C2
    // press() sends its key to the widget with the focus, so the edit field must have the focus
    // before Return is pressed.
    win->Selecteditcell1->trigger();
    win->edEdit->selectAll();
    QTest::keyClicks(win->edEdit, "TDK");
    press(Qt::Key_Return);
    EXPECT_EQ(column(6), QStringList({"TDK", "TDK", "Yageo", "bourns"}));
    EXPECT_TRUE(red());
    EXPECT_EQ(lastLog(), "Wrote \"TDK\" in 2 components.");

    // Copy-from works on it too: R2 takes R1's text.
    clickCell(6, 4);
    // The command takes its source from the next click: R2's cell on row 4 is the target, and the
    // click on row 3 supplies Yageo.
    win->Copyfieldfrom1->trigger();
    clickCell(6, 3);
    EXPECT_EQ(shown(6, 4), "Yageo");

    // Read before the save, while the edits exist only in memory, so this is still the old text of
    // the file.
    const std::string before = ReadFile(dir.file("root.sch"));
    win->Save1->trigger();
    EXPECT_FALSE(red());
    std::string expected = before;
    // Replaces the first match and fails when there is none, so an expectation that no longer fits
    // the test data is reported here and not as a puzzling file difference.
    auto swap = [&expected](const std::string& from, const std::string& to) {
        const std::size_t at = expected.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        expected.replace(at, from.size(), to);
    };
    swap("F 4 \"Murata\"", "F 4 \"TDK\"");
    swap("F 4 \"bourns\"", "F 4 \"Yageo\"");
    // C1 had no Manufacturer field, so it gains a line instead of a changed value. The line
    // follows the last field, takes the next number, 5, and carries the position 3000 1500.
    swap("F 4 \"GRM155\" H 3000 1500 50  0001 C CNN \"mpn\"\n",
         "F 4 \"GRM155\" H 3000 1500 50  0001 C CNN \"mpn\"\n"
         "F 5 \"TDK\" H 3000 1500 50  0001 C CNN \"Manufacturer\"\n");
    // Comparing the whole text also proves that lines outside these three places were kept as they
    // were.
    EXPECT_EQ(ReadFile(dir.file("root.sch")), expected);
}

TEST_F(NamedColumnsTest, ChosenColumnsStayAcrossOpenWhereTheNewHierarchyUsesTheName) {
    tick("Manufacturer");
    tick("MPN");
    win->namedColumns->filterField("Manufacturer")->setText("u");
    QTest::mouseClick(win->namedColumns->sortButton("Manufacturer", true), Qt::LeftButton);
    waitForRefresh();

    // Manufacturer is field 5 of R9 but field 4 of R8, so the column has to find its cells by name
    // and not by field number. MPN does not occur here, and Alpha is new.
    dir.write("other.sch",
              "EESchema Schematic File Version 2  date 04/07/2010 23:28:30\n"
              "$Comp\nL R R9\nP 1 2\nF 0 \"R9\" H 0 0 50  0000 C CNN\n"
              "F 4 \"x\" H 0 0 50  0001 C CNN \"Alpha\"\n"
              "F 5 \"Murata\" H 0 0 50  0001 C CNN \"Manufacturer\"\n$EndComp\n"
              "$Comp\nL R R8\nP 1 2\nF 0 \"R8\" H 0 0 50  0000 C CNN\n"
              "F 4 \"bourns\" H 0 0 50  0001 C CNN \"Manufacturer\"\n$EndComp\n");
    dialogs.expectOpen("other.sch");
    win->Open1->trigger();

    EXPECT_EQ(viewEntries(), QStringList({"Columns\u2026", "Add field column\u2026", "-", "Alpha",
                                          "Manufacturer", "-", "Fit columns to contents"}));
    EXPECT_TRUE(win->namedColumns->entry("Manufacturer")->isChecked());
    // MPN was ticked but the new hierarchy has no such name, so its column and filter panel go.
    // Alpha is listed without being ticked, which leaves 6 + 1 columns.
    EXPECT_EQ(win->namedColumns->filterField("MPN"), nullptr);
    ASSERT_EQ(win->sgGrid->model()->columnCount(), 7);
    EXPECT_EQ(header(6), "Manufacturer");
    EXPECT_EQ(win->namedColumns->filterField("Manufacturer")->text(), "u");
    // The filter and the descending sort by that name apply to the new hierarchy.
    EXPECT_EQ(column(6), QStringList({"bourns", "Murata"}));
}

TEST_F(NamedColumnsTest, ACutCellShowsItsTextAsTooltipAndColumnsFitTheirLongestText) {
    StringGrid* grid = win->sgGrid;
    ASSERT_EQ(grid->columnWidth(4), 120);
    const QString longest = "Capacitor_SMD:C_0402_1005Metric";
    const int needed = QFontMetrics(grid->font()).horizontalAdvance(longest);
    // The checks below need a text wider than the column. The width depends on the font in use, so
    // this is verified before anything relies on it.
    ASSERT_GT(needed, 120);
    // Asks for a tooltip by sending the help event straight to the viewport, without waiting for
    // the mouse to hover. The previous tip must be gone first, or its text would be taken for the
    // answer of this cell. An empty result means that no tip was shown.
    auto tooltipAt = [&](int col, int row) {
        QToolTip::hideText();  // hides after a short delay
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
        const QPoint at = cellCentre(col, row);
        QHelpEvent help(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(grid->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tooltipAt(4, 1), longest);  // C1, cut at 120 pixels
    EXPECT_EQ(tooltipAt(3, 1), "");       // 100n fits

    // A double-click on the right edge of the Footprint title fits that column.
    QHeaderView* header = grid->horizontalHeader();
    // The last pixel that still belongs to section 4; one further would be the next column.
    const int edge = header->sectionViewportPosition(4) + header->sectionSize(4) - 1;
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, QPoint(edge, header->height() / 2));
    const int fitted = grid->columnWidth(4);
    EXPECT_GE(fitted, needed);
    // The 40 pixels leave room for cell margins, yet still catch a fit that is far too wide.
    EXPECT_LT(fitted, needed + 40);
    EXPECT_EQ(grid->columnWidth(3), 120);

    // View → Fit columns to contents fits them all, narrower ones included.
    win->Fitcolumnstocontents1->trigger();
    // The menu command and the double-click must agree on the width, and a text that now fits no
    // longer gets a tooltip.
    EXPECT_EQ(grid->columnWidth(4), fitted);
    EXPECT_LT(grid->columnWidth(3), 120);
    EXPECT_EQ(tooltipAt(4, 1), "");
}

// Unticking a column moves the columns after it: the cursor and the selection must stay on
// their fields, and go (not onto a neighbour) when their own field goes.
TEST_F(NamedColumnsTest, CursorAndSelectionFollowTheirColumnsWhenOthersComeAndGo) {
    tick("Manufacturer");
    tick("MPN");
    tick("mpn");
    ASSERT_EQ(header(7), "MPN");
    // Columns stand in the order they were ticked: Manufacturer 6, MPN 7, mpn 8. Row 3 is R1.
    clickCell(7, 3);  // R1's MPN
    ASSERT_EQ(win->edEdit->text(), "RC0603-10K");

    tick("Manufacturer");  // untick: MPN moves to 6
    EXPECT_EQ(win->sgGrid->currentCol(), 6);
    EXPECT_EQ(win->sgGrid->selectionRect(), (CellRect{6, 3, 6, 3}));
    EXPECT_EQ(win->edEdit->text(), "RC0603-10K");
    EXPECT_EQ(caption("lSelection"), "1 cell of MPN selected (1 component)");
    win->sgGrid->setFocus();
    // Typing goes to the grid, not to the edit field, so this checks that the grid still edits the
    // moved column 6.
    QTest::keyClicks(win->sgGrid, "RC0603-22K");
    press(Qt::Key_Return);
    const TKComponent* r1 = record("R1");
    EXPECT_EQ(column(6), QStringList({"", "", "RC0603-22K", ""}));
    EXPECT_EQ(column(7), QStringList({"GRM155", "", "", ""}));
    ASSERT_TRUE(win->document().fieldNames().find("mpn"));
    // The write must reach MPN only. A stale column number 7 would have hit mpn, which now stands
    // there, and would have given R1 a field it did not have.
    EXPECT_FALSE(FindNamedField(*r1, *win->document().fieldNames().find("mpn")));

    // Adding a column keeps them where they are.
    tick("Manufacturer");
    EXPECT_EQ(win->sgGrid->currentCol(), 6);
    // A column ticked again goes to the end and not back to its former place, so MPN at 6 and mpn
    // at 7 do not move.
    EXPECT_EQ(header(8), "Manufacturer");

    // The cursor's own column goes: nothing is selected in a field any more.
    selectBlock(6, 1, 6, 3);
    tick("MPN");
    // The cursor falls back to Ref and keeps row 3, where the block ended. Had it stayed on 6 it
    // would now be on mpn, and typing would change the wrong field.
    EXPECT_EQ(win->sgGrid->currentCol(), 1);
    EXPECT_EQ(win->sgGrid->selectionRect(), (CellRect{1, 3, 1, 3}));
    EXPECT_TRUE(win->edEdit->isHidden());
    EXPECT_EQ(caption("Label8"), "This grid column is read-only.");
    EXPECT_EQ(caption("lSelection"), "1 cell of Ref selected (read-only)");
    win->sgGrid->setFocus();
    QTest::keyClicks(win->sgGrid, "X");
    press(Qt::Key_Return);
    // The typed X must be lost: neither mpn, which has taken over column 6, nor R1's user field
    // may receive it.
    EXPECT_EQ(column(6), QStringList({"GRM155", "", "", ""}));
    EXPECT_EQ(r1->UserField, "~");
    // The one step is the RC0603-22K write. Showing or hiding columns is not an undo step, and
    // neither is typing into a read-only cell.
    EXPECT_EQ(win->undoStack()->count(), 1);
}

TEST_F(NamedColumnsTest, ColumnsListsEveryNameWithItsCountAndTicksSeveralWhileOpen) {
    tick("MPN");
    win->Columns1->trigger();
    auto* fm = win->findChild<TfmColumns*>("fmColumns");
    ASSERT_TRUE(fm);
    EXPECT_TRUE(fm->isVisible());
    QStringList rows;
    for (int i = 0; i < fm->lvNames->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = fm->lvNames->topLevelItem(i);
        rows << row->text(0) + " " + row->text(1) +
                    (row->checkState(0) == Qt::Checked ? " shown" : "");
    }
    // The number counts the components that have the field: Manufacturer is on C2, R1 and R2 but
    // not on C1, hence 3.
    EXPECT_EQ(rows, QStringList({"Manufacturer 3", "MPN 1 shown", "mpn 1"}));

    QTest::keyClicks(fm->edSearch, "MP");  // any case
    EXPECT_TRUE(fm->item("Manufacturer")->isHidden());
    EXPECT_FALSE(fm->item("mpn")->isHidden());
    // Each check acts on the grid at once. From MPN at 6, mpn arrives at 7, moves to 6 when MPN
    // goes, and Manufacturer follows at 7, which makes 8 columns.
    fm->item("mpn")->setCheckState(0, Qt::Checked);
    fm->item("MPN")->setCheckState(0, Qt::Unchecked);
    fm->edSearch->clear();
    fm->item("Manufacturer")->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(fm->isVisible());
    ASSERT_EQ(win->sgGrid->model()->columnCount(), 8);
    EXPECT_EQ(header(6), "mpn");
    EXPECT_EQ(header(7), "Manufacturer");
    EXPECT_FALSE(win->namedColumns->entry("MPN")->isChecked());
    EXPECT_TRUE(win->namedColumns->entry("Manufacturer")->isChecked());

    QTest::mouseClick(fm->btClose, Qt::LeftButton);
    QCoreApplication::processEvents();
    // Closing has to remove the window, not just hide it, since findChild() would still find a
    // hidden one.
    EXPECT_FALSE(win->findChild<TfmColumns*>("fmColumns"));
}

TEST_F(NamedColumnsTest, TheSortedColumnShowsItsDirectionInItsTitle) {
    QHeaderView* titles = win->sgGrid->horizontalHeader();
    // Puts section and direction into one text, such as "3 down", so that a mark on the right
    // column with the wrong arrow fails as well.
    auto indicator = [&] {
        return titles->isSortIndicatorShown()
                   ? QString("%1 %2")
                         .arg(titles->sortIndicatorSection())
                         .arg(titles->sortIndicatorOrder() == Qt::AscendingOrder ? "up" : "down")
                   : QString("none");
    };
    EXPECT_EQ(indicator(), "1 up");  // by Ref at start
    QTest::mouseClick(win->findChild<QToolButton*>("SpeedButton8"), Qt::LeftButton);
    EXPECT_EQ(indicator(), "3 down");
    tick("MPN");
    tick("Manufacturer");
    QTest::mouseClick(win->namedColumns->sortButton("Manufacturer", false), Qt::LeftButton);
    // MPN was ticked first and holds 6, so Manufacturer is section 7. The mark has to follow the
    // field and not the number when MPN goes.
    EXPECT_EQ(indicator(), "7 up");
    tick("MPN");  // Manufacturer moves to 6
    EXPECT_EQ(indicator(), "6 up");
    tick("Manufacturer");  // sorted by a column not shown
    EXPECT_EQ(indicator(), "none");
}

// The usual bulk job: a field the design does not have yet.
TEST_F(NamedColumnsTest, AddFieldColumnAddsAnEmptyColumnWhoseEditsSaveAsNewFieldLines) {
    const char* const label = "Name of the field:";
    struct Refused {
        std::string name;
        std::string message;
    } refused[] = {
        {"", kEmptyFieldName},
        {"a\"b", kUnstorableFieldName},
        {"line\nbreak", kUnstorableFieldName},
        {"userFLD", "\"Userfld\" is the title of one of the six columns; choose another name."},
    };
    // Each refusal takes two boxes in this order: the prompt that returns the name, then the
    // message. The last name differs from the title Userfld only in case, so that comparison
    // ignores case.
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        dialogs.expectText(label, r.name);
        dialogs.expect(r.message, "Zelvane", 0, 1);
        win->Addfieldcolumn1->trigger();
        EXPECT_TRUE(dialogs.allShown());
    }
    dialogs.expectText(label, std::nullopt);  // cancelled
    win->Addfieldcolumn1->trigger();
    // Neither the four refused names nor the cancelled prompt may leave a column behind.
    EXPECT_EQ(win->sgGrid->model()->columnCount(), 6);

    dialogs.expectText(label, "Tolerance");
    win->Addfieldcolumn1->trigger();
    EXPECT_TRUE(dialogs.allShown());
    ASSERT_EQ(win->sgGrid->model()->columnCount(), 7);
    EXPECT_EQ(header(6), "Tolerance");
    EXPECT_EQ(column(6), QStringList({"", "", "", ""}));
    // No component has the field yet, but the name already needs its menu entry and filter panel,
    // as the names read from the file have.
    ASSERT_TRUE(win->namedColumns->entry("Tolerance"));
    EXPECT_TRUE(win->namedColumns->entry("Tolerance")->isChecked());
    EXPECT_TRUE(win->namedColumns->filterField("Tolerance"));

    selectBlock(6, 1, 6, 2);  // C1, C2
    win->Selecteditcell1->trigger();
    QTest::keyClicks(win->edEdit, "10%");
    press(Qt::Key_Return);
    EXPECT_EQ(column(6), QStringList({"10%", "10%", "", ""}));
    QTest::keyClicks(win->namedColumns->filterField("Tolerance"), "10");
    waitForRefresh();
    EXPECT_EQ(column(1), QStringList({"C1", "C2"}));

    // The filter still hides R1 and R2 here. The save must keep their lines all the same, which
    // the comparison of the whole file checks.
    const std::string before = ReadFile(dir.file("root.sch"));
    win->Save1->trigger();
    EXPECT_FALSE(red());
    std::string expected = before;
    // These are the last field lines of C1 and C2, and the new line goes right after each. The
    // search starts afresh each time because the first insertion shifts the text behind it.
    for (const char* line : {"F 4 \"GRM155\" H 3000 1500 50  0001 C CNN \"mpn\"\n",
                             "F 4 \"Murata\" H 4000 1500 50  0001 C CNN \"Manufacturer\"\n"}) {
        const std::size_t at = expected.find(line);
        ASSERT_NE(at, std::string::npos) << line;
        const std::string old(line);
        // Skips the three characters of " H " and takes four digits: 3000 for C1 and 4000 for C2.
        const std::string x = old.substr(old.find(" H ") + 3, 4);  // the component's place
        expected.insert(at + std::strlen(line),
                        "F 5 \"10%\" H " + x + " 1500 50  0001 C CNN \"Tolerance\"\n");
    }
    EXPECT_EQ(ReadFile(dir.file("root.sch")), expected);

    // An existing name is shown, not added twice.
    dialogs.expectText(label, "MPN");
    win->Addfieldcolumn1->trigger();
    EXPECT_EQ(header(7), "MPN");
    // Two rows only, because the Tolerance filter is still on; R1, the one component with an MPN,
    // is hidden by it.
    EXPECT_EQ(column(7), QStringList({"", ""}));  // C1 and C2 lack it
}

// A column unticked while a box is open takes effect when the box's command ends; the
// cursor and the selection still follow their column.
TEST_F(NamedColumnsTest, AColumnUntickedInsideABoxIsFollowedWhenTheCommandEnds) {
    tick("Manufacturer");
    tick("MPN");
    selectBlock(7, 3, 7, 4);  // MPN of R1 and R2
    win->Selecteditcell1->trigger();
    win->edEdit->selectAll();
    // The quote makes the text one that this file format refuses, which raises the box in the
    // middle of the write command.
    QTest::keyClicks(win->edEdit, "bad\"");
    dialogs.expect(kUnsafeText, "Zelvane", 0, 1);
    dialogs.whileShown = [this](const FakeDialogs::Shown&) {
        dialogs.whileShown = nullptr;
        // The menu entry is toggled now, but the columns must not shift yet: the command that
        // opened the box was started on column 7, and MPN would move to 6 under it.
        tick("Manufacturer");
        EXPECT_EQ(header(6), "Manufacturer");  // not yet
    };
    press(Qt::Key_Return);
    EXPECT_TRUE(dialogs.allShown());
    ASSERT_EQ(win->sgGrid->model()->columnCount(), 7);
    EXPECT_EQ(header(6), "MPN");
    // Rows 3 and 4 stay selected, and the column number follows MPN from 7 to 6.
    EXPECT_EQ(win->sgGrid->selectionRect(), (CellRect{6, 3, 6, 4}));

    win->edEdit->selectAll();
    QTest::keyClicks(win->edEdit, "RC0603");
    press(Qt::Key_Return);
    // The second write proves that the selection is usable and not just drawn in the right place:
    // both components get the text in MPN.
    EXPECT_EQ(column(6), QStringList({"", "", "RC0603", "RC0603"}));
    EXPECT_EQ(lastLog(), "Wrote \"RC0603\" in 2 components.");
}
