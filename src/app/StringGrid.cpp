/*
 * Gives a Qt table view the coordinates of a grid whose row 0 is the header: callers count data
 * rows from 1, Qt's indexes count from 0, and the public methods convert between them. The view
 * reports cursor moves, typed keys and mouse releases as signals and leaves their meaning to the
 * listeners. quiet_ silences selectCell while code puts the cursor in place, and pressedOutside_
 * carries the outcome of a mouse press through the moves to the release.
 */
#include "StringGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

#include "GridCellDelegate.h"
#include "GridRows.h"

namespace zelvane {

namespace {

constexpr int kRowHeight = 18;
constexpr int kColumnWidth = 120;
constexpr int kHeaderFontPixels = 11;

// True for a key that types a character, a control character such as ENTER or Backspace
// included (not a shortcut or a movement key, which carry no text).
bool TypesCharacter(const QKeyEvent& e) {
    // The modifiers come first because some shortcuts carry text too, such as Ctrl+C with its
    // control character. Shift is not listed, as it is part of typing capitals.
    if (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    return !e.text().isEmpty();
}

// Returns a negative number both for a column outside the map and for one the map marks as gone,
// so callers need a single test.
int MapColumn(const ColumnMap& columns, int col) {
    return col >= 0 && static_cast<std::size_t>(col) < columns.size()
               ? columns[static_cast<std::size_t>(col)]
               : -1;
}

}  // namespace

// Changes `rect` only on success, which needs a new place for each column in it. With the map {0,
// -1, 1}, columns 0 to 2 fail because 1 is gone, while column 2 alone becomes column 1.
bool MapColumns(const ColumnMap& columns, CellRect& rect) {
    for (int col = rect.left; col <= rect.right; ++col)
        if (MapColumn(columns, col) < 0) return false;
    rect.left = MapColumn(columns, rect.left);
    rect.right = MapColumn(columns, rect.right);
    return true;
}

StringGrid::StringGrid(QWidget* parent) : QTableView(parent) {
    setItemDelegate(new GridCellDelegate(this));
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    // Tab leaves the grid for the next widget instead of walking through the cells.
    setTabKeyNavigation(false);
    setWordWrap(false);

    QHeaderView* rowsHeader = verticalHeader();
    rowsHeader->hide();
    rowsHeader->setMinimumSectionSize(1);
    rowsHeader->setSectionResizeMode(QHeaderView::Fixed);
    rowsHeader->setDefaultSectionSize(kRowHeight);

    QHeaderView* columnsHeader = horizontalHeader();
    columnsHeader->setSectionResizeMode(QHeaderView::Interactive);
    columnsHeader->setDefaultSectionSize(kColumnWidth);
    columnsHeader->setStretchLastSection(false);
    columnsHeader->setHighlightSections(false);
    // The header row is fixed: a click on a title selects nothing, while a release over it
    // is a release over the grid (mouseUp).
    columnsHeader->setSectionsClickable(false);
    // Mouse events over the titles go to the header's viewport and not to the grid, so they are
    // watched there.
    columnsHeader->viewport()->installEventFilter(this);
    setCornerButtonEnabled(false);
    QFont headerFont = columnsHeader->font();
    headerFont.setPixelSize(kHeaderFontPixels);
    columnsHeader->setFont(headerFont);
}

int StringGrid::currentCol() const {
    const QModelIndex cur = currentIndex();
    return cur.isValid() ? cur.column() : 0;
}

// With no current cell the grid counts as standing on its first data cell, row 1.
int StringGrid::currentRow() const {
    const QModelIndex cur = currentIndex();
    return cur.isValid() ? cur.row() + 1 : 1;
}

void StringGrid::setCurrentCol(int col) {
    if (col == currentCol()) return;
    moveTo(currentRow() - 1, col);
}

void StringGrid::setCurrentRow(int row) {
    if (row == currentRow()) return;
    moveTo(row - 1, currentCol());
}

// Takes a view row and reduces the selection to the target cell. With 5 data rows, a request for
// row 9 arrives as 8 and ends at view row 4, which is row 5 to callers.
void StringGrid::moveTo(int viewRow, int col) {
    if (!model()) return;
    viewRow = std::clamp(viewRow, 0, lastViewRow());
    col = std::clamp(col, 0, lastColumn());
    selectionModel()->setCurrentIndex(model()->index(viewRow, col),
                                      QItemSelectionModel::ClearAndSelect);
}

// Not below 0 even without rows, because std::clamp() needs an upper bound that is not under the
// lower one.
int StringGrid::lastViewRow() const {
    return model() ? std::max(model()->rowCount() - 1, 0) : 0;
}

int StringGrid::lastColumn() const {
    return model() ? std::max(model()->columnCount() - 1, 0) : 0;
}

// The width of the column's widest text, every row measured (Qt's own hint looks at the
// first thousand rows only). The texts are measured with the font alone; the delegate
// lays out the widest one, which adds its margins.
int StringGrid::sizeHintForColumn(int column) const {
    if (!model() || column < 0 || column >= model()->columnCount()) return -1;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QFontMetrics metrics(option.font);
    int widest = 0;
    // Row 0 stands in when no text has any width, so the delegate still has an index to measure.
    int widestRow = 0;
    for (int row = 0; row < model()->rowCount(); ++row) {
        const int width = metrics.horizontalAdvance(model()->index(row, column).data().toString());
        if (width > widest) {
            widest = width;
            widestRow = row;
        }
    }
    QAbstractItemDelegate* cells = itemDelegateForColumn(column);
    if (!cells) cells = itemDelegate();
    // The grid line takes one pixel of the column's width.
    return cells->sizeHint(option, model()->index(widestRow, column)).width() +
           (showGrid() ? 1 : 0);
}

CellRect StringGrid::selectionRect() const {
    const QItemSelection sel = selectionModel() ? selectionModel()->selection() : QItemSelection();
    // An empty selection is reported as the current cell, so the result always names at least one
    // cell.
    if (sel.isEmpty()) {
        const int col = currentCol();
        const int row = currentRow();
        return {col, row, col, row};
    }
    // Builds the box around all ranges in view rows and converts at the end: ranges over rows 2 to
    // 3 and 5 to 6 give rows 3 to 7. Cells between the ranges are included.
    CellRect r{sel.first().left(), sel.first().top(), sel.first().right(), sel.first().bottom()};
    for (const QItemSelectionRange& range : sel) {
        r.left = std::min(r.left, range.left());
        r.top = std::min(r.top, range.top());
        r.right = std::max(r.right, range.right());
        r.bottom = std::max(r.bottom, range.bottom());
    }
    ++r.top;
    ++r.bottom;
    return r;
}

// Selects without moving the current cell, so no selectCell follows.
void StringGrid::setSelectionRect(const CellRect& rect) {
    if (!model()) return;
    const int last = lastViewRow();
    const int top = std::clamp(rect.top - 1, 0, last);
    // The lower bound is `top`, so the rectangle cannot turn over: rows 8 to 9 of a 5-row grid
    // both end at view row 4.
    const int bottom = std::clamp(rect.bottom - 1, top, last);
    const int left = std::clamp(rect.left, 0, lastColumn());
    const int right = std::clamp(rect.right, left, lastColumn());
    selectionModel()->select(
        QItemSelection(model()->index(top, left), model()->index(bottom, right)),
        QItemSelectionModel::ClearAndSelect);
}

// A model reset clears the cursor and the selection and makes old indexes useless, so both are
// saved as plain numbers, moved through the column map if there is one, and put back within the
// new size. `reset` is called exactly once, between saving and restoring.
void StringGrid::keepCursorAcross(const std::function<void()>& reset, const ColumnMap* columns,
                                  int fallbackCol) {
    const QModelIndex cur = currentIndex();
    const int curRow = cur.isValid() ? cur.row() : 0;
    int curCol = cur.isValid() ? cur.column() : 0;
    const QItemSelection before = selectionModel()->selection();
    QList<QRect> ranges;
    for (const QItemSelectionRange& range : before) {
        CellRect r{range.left(), range.top(), range.right(), range.bottom()};
        // A range that touches a vanished column is left out whole, not trimmed.
        if (columns && !MapColumns(*columns, r)) continue;
        ranges.append(QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom)));
    }
    if (columns) {
        curCol = MapColumn(*columns, curCol);
        // When the cursor's own column is gone, the old selection goes with it: nothing is
        // selected afterwards, and selectionRect() then reports the cursor's cell.
        if (curCol < 0) {
            curCol = fallbackCol;
            ranges.clear();
        }
    }

    reset();

    // The cursor is only being put back, so listeners must not take it for a move by the user.
    quiet_ = true;
    const int last = lastViewRow();
    const int lastCol = lastColumn();  // columns may have gone too
    // NoUpdate moves the cursor alone; the selection is set in one step further down.
    selectionModel()->setCurrentIndex(
        model()->index(std::min(curRow, last), std::min(curCol, lastCol)),
        QItemSelectionModel::NoUpdate);
    QItemSelection after;
    for (const QRect& range : ranges) {
        // With view row 5 as the last, a range over 3 to 8 is cut to 3 to 5, and one that starts
        // at 6 is skipped.
        if (range.top() > last || range.left() > lastCol) continue;
        after.select(
            model()->index(range.top(), range.left()),
            model()->index(std::min(range.bottom(), last), std::min(range.right(), lastCol)));
    }
    selectionModel()->select(after, QItemSelectionModel::ClearAndSelect);
    quiet_ = false;
}

// Needs a model to be set, and emits no selectCell; a caller that wants the cell handled has to do
// so itself.
void StringGrid::startAtFirstCell() {
    quiet_ = true;
    selectionModel()->setCurrentIndex(model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
    quiet_ = false;
}

void StringGrid::showSortColumn(int col, bool descending) {
    QHeaderView* header = horizontalHeader();
    // A negative column hides the arrow.
    header->setSortIndicatorShown(col >= 0);
    header->setSortIndicator(col, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void StringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (!quiet_ && current.isValid()) emit selectCell(current.column(), current.row() + 1);
}

void StringGrid::keyPressEvent(QKeyEvent* event) {
    // Typed characters are kept from the base class, whose keyboard search would move the cursor
    // to a matching cell.
    if (TypesCharacter(*event)) {
        event->accept();
        emit keyTyped(event->key(), event->modifiers(), event->text());
        return;
    }
    QTableView::keyPressEvent(event);
}

void StringGrid::mousePressEvent(QMouseEvent* event) {
    const QModelIndex hit = indexAt(event->position().toPoint());
    // Below the last row (or right of the last column) there is no cell: the current cell
    // and the selection stay, also while the button is held and moved.
    pressedOutside_ = !hit.isValid();
    if (pressedOutside_) {
        event->accept();
        return;
    }
    // A press on the current cell changes nothing for Qt, so currentChanged() stays silent and the
    // signal is sent from here. This is read before the base call, which may make the pressed cell
    // current.
    const bool onCurrent = hit == currentIndex();
    QTableView::mousePressEvent(event);
    if (onCurrent) emit selectCell(hit.column(), hit.row() + 1);
}

void StringGrid::mouseMoveEvent(QMouseEvent* event) {
    if (pressedOutside_) {
        event->accept();
        return;
    }
    QTableView::mouseMoveEvent(event);
}

void StringGrid::mouseReleaseEvent(QMouseEvent* event) {
    // Where the press began counts too: a drag from outside that ends over a cell still reports
    // false.
    const bool onCell = !pressedOutside_ && indexAt(event->position().toPoint()).isValid();
    if (pressedOutside_)
        event->accept();
    else
        QTableView::mouseReleaseEvent(event);
    // Cleared before the signal, so the press is over by the time the handlers run.
    pressedOutside_ = false;
    emit mouseUp(onCell);
}

bool StringGrid::eventFilter(QObject* watched, QEvent* event) {
    // The release is only reported; the event still goes on to the header.
    if (watched == horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonRelease)
        emit mouseUp(false);
    return QTableView::eventFilter(watched, event);
}

}  // namespace zelvane
