/*
 * Changes a copy of the style option before the base class draws the cell, and answers tooltip
 * requests by comparing the width the cell's content needs with the width it has.
 */
#include "GridCellDelegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

namespace zelvane {

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QStyleOptionViewItem look(option);
    // The focused cell may lie outside the selection, so it takes the selected look in exchange
    // for its frame.
    if (look.state & QStyle::State_HasFocus) {
        look.state &= ~QStyle::State_HasFocus;
        look.state |= QStyle::State_Selected;
    }
    QStyledItemDelegate::paint(painter, look, index);
}

bool GridCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                 const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip || !index.isValid()) {
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    const QString text = index.data(Qt::DisplayRole).toString();
    // The hint includes the margins: a cell that needs 130 pixels in a 120-pixel column gets the
    // tooltip, one that needs exactly 120 does not.
    if (!text.isEmpty() && sizeHint(option, index).width() > option.rect.width()) {
        QToolTip::showText(event->globalPos(), text, view, option.rect);
    } else {
        QToolTip::hideText();
    }
    return true;
}

}  // namespace zelvane
