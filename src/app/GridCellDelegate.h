#pragma once

#include <QStyledItemDelegate>

namespace zelvane {

// Paints the grid's focused cell like the rest of the selection, without a focus frame.
class GridCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

}  // namespace zelvane
