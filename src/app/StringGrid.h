#pragma once

#include <QTableView>
#include <functional>
#include <vector>

#include "BulkEdit.h"

namespace zelvane {

// Where each column of the view goes when columns are added or removed: the new position of
// old column i, or -1 when it goes away.
using ColumnMap = std::vector<int>;

// Moves the columns of `rect` by `columns`; false when one of them goes away.
bool MapColumns(const ColumnMap& columns, CellRect& rect);

// The component table's view. Rows are counted as the table counts them: row 0 is the
// header, data rows start at 1 (view row r - 1). Cells are never edited in place.
//
// selectCell is signalled whenever a cell becomes current (by the keys, a click, or the
// program), and also for a press on the cell that is already current. A typed character
// is handed out through keyTyped instead of searching the table. The header row is fixed:
// clicks on it select nothing. mouseUp is signalled for every release of a button over the
// grid, the header row included; `onCell` tells a click that went down and came up over
// data cells from one anywhere else (below the last row, on a title).
class StringGrid : public QTableView {
    Q_OBJECT
  public:
    explicit StringGrid(QWidget* parent = nullptr);

    // Current column and row; (0, 1) until the user moves.
    int currentCol() const;
    int currentRow() const;
    // Move the current cell; a real move signals selectCell, a move onto the current
    // column or row does nothing.
    void setCurrentCol(int col);
    void setCurrentRow(int row);

    // The selection as one rectangle of data cells; the current cell when none is selected.
    CellRect selectionRect() const;
    void setSelectionRect(const CellRect& rect);

    // Runs `reset` (a model reset) and puts the current cell and the selection back where
    // they were, cut to the new row count, without signalling selectCell. With `columns`,
    // they follow their columns instead of keeping their positions: a selection that
    // covers a column that goes away is cleared, and a current cell whose column goes
    // away moves to column `fallbackCol` of its row.
    void keepCursorAcross(const std::function<void()>& reset, const ColumnMap* columns = nullptr,
                          int fallbackCol = 0);

    // Shows the sort order in the title of column `col` (-1: in none).
    void showSortColumn(int col, bool descending);

    // Makes (0, 1) current without signalling: the state of a fresh table.
    void startAtFirstCell();

  signals:
    void selectCell(int col, int row);
    void keyTyped(int key, Qt::KeyboardModifiers modifiers, const QString& text);
    void mouseUp(bool onCell);

  protected:
    int sizeHintForColumn(int column) const override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void moveTo(int viewRow, int col);
    int lastViewRow() const;
    int lastColumn() const;

    bool quiet_ = false;
    bool pressedOutside_ = false;  // the button went down where there is no cell
};

}  // namespace zelvane
