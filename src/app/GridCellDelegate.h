#pragma once

#include <QStyledItemDelegate>

namespace zelvane {

// Paints the grid's focused cell like the rest of the selection, without a focus frame,
// and shows the whole text of a cut cell as its tooltip.
class GridCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // The tooltip of a cell whose text is cut by its column: the whole text.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

}  // namespace zelvane
