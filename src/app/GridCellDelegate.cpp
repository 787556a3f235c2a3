#include "GridCellDelegate.h"

namespace zelvane {

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QStyleOptionViewItem look(option);
    if (look.state & QStyle::State_HasFocus) {
        look.state &= ~QStyle::State_HasFocus;
        look.state |= QStyle::State_Selected;
    }
    QStyledItemDelegate::paint(painter, look, index);
}

}  // namespace zelvane
