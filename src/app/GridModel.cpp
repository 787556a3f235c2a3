/*
 * Serves cells from a row source it does not own, shifting between the view's rows, counted from
 * 0, and data rows, counted from 1. Header texts and their tooltips are kept here in two parallel
 * vectors, apart from the rows. The row count is a copy, so reload() has to follow a change in the
 * number of rows.
 */
#include "GridModel.h"

#include <algorithm>

#include "DisplayText.h"

namespace zelvane {

// The source counts its header row too: 5 rows there are 4 rows in the view.
GridModel::GridModel(const GridRows& rows, QObject* parent)
    : QAbstractTableModel(parent), rows_(rows), viewRows_(rows.rowCount() - 1) {}

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : viewRows_;
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_.columnCount();
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return DisplayText(rows_.cell(index.column(), index.row() + 1));
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if ((role != Qt::DisplayRole && role != Qt::ToolTipRole) || orientation != Qt::Horizontal ||
        section < 0 || static_cast<std::size_t>(section) >= header_.size())
        return {};
    const auto at = static_cast<std::size_t>(section);
    if (role == Qt::ToolTipRole && !headerTips_[at].isEmpty()) return headerTips_[at];
    return DisplayText(header_[at]);
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void GridModel::setHeader(int col, std::string text, QString toolTip) {
    if (col < 0) return;
    const auto at = static_cast<std::size_t>(col);
    // Both vectors grow together, so one bounds check serves both; setting column 4 first leaves 0
    // to 3 empty.
    if (at >= header_.size()) {
        header_.resize(at + 1);
        headerTips_.resize(at + 1);
    }
    header_[at] = std::move(text);
    headerTips_[at] = std::move(toolTip);
    // A header may be set before the rows have that column; the view hears only of sections it
    // has.
    if (col < columnCount()) emit headerDataChanged(Qt::Horizontal, col, col);
}

std::string GridModel::header(int col) const {
    if (col < 0 || static_cast<std::size_t>(col) >= header_.size()) return {};
    return header_[static_cast<std::size_t>(col)];
}

void GridModel::keepHeaders(int count) {
    const auto keep = static_cast<std::size_t>(std::max(count, 0));
    if (header_.size() > keep) header_.resize(keep);
    if (headerTips_.size() > keep) headerTips_.resize(keep);
}

void GridModel::reload() {
    // The count changes between begin and end, so the view drops its old indexes before it sees
    // the new size.
    beginResetModel();
    viewRows_ = rows_.rowCount() - 1;
    endResetModel();
}

void GridModel::cellsChanged(const CellRect& sel) {
    // Rows 0 to 3 become view rows 0 to 2; the header row alone gives bottom -1 and no signal.
    const int top = std::max(sel.top - 1, 0);
    const int bottom = std::min(sel.bottom - 1, viewRows_ - 1);
    if (top > bottom) return;
    emit dataChanged(index(top, sel.left), index(bottom, sel.right), {Qt::DisplayRole});
}

void GridModel::allChanged() {
    emit dataChanged(index(0, 0), index(viewRows_ - 1, columnCount() - 1), {Qt::DisplayRole});
}

}  // namespace zelvane
