#pragma once

#include <QTableView>
#include <functional>

#include "BulkEdit.h"

namespace zelvane {

// The component table's view. Rows are counted as the table counts them: row 0 is the
// header, data rows start at 1 (view row r - 1). Cells are never edited in place.
//
// selectCell is signalled whenever a cell becomes current (by the keys, a click, or the
// program), and also for a press on the cell that is already current. A typed character
// is handed out through keyTyped instead of searching the table. The header row is fixed:
// clicks on it select nothing, and a release over it is signalled as mouseUp too.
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
    // they were, cut to the new row count, without signalling selectCell.
    void keepCursorAcross(const std::function<void()>& reset);

    // Makes (0, 1) current without signalling: the state of a fresh table.
    void startAtFirstCell();

  signals:
    void selectCell(int col, int row);
    void keyTyped(int key, Qt::KeyboardModifiers modifiers, const QString& text);
    void mouseUp();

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
