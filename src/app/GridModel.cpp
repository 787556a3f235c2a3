#include "GridModel.h"

#include <algorithm>

#include "DisplayText.h"

namespace zelvane {

GridModel::GridModel(const GridRows& rows, QObject* parent)
    : QAbstractTableModel(parent), rows_(rows), viewRows_(rows.rowCount() - 1) {}

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : viewRows_;
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kGridColumns;
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return DisplayText(rows_.cell(index.column(), index.row() + 1));
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= kGridColumns)
        return {};
    return DisplayText(header_[static_cast<std::size_t>(section)]);
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void GridModel::setHeader(int col, std::string text) {
    if (col < 0 || col >= kGridColumns) return;
    header_[static_cast<std::size_t>(col)] = std::move(text);
    emit headerDataChanged(Qt::Horizontal, col, col);
}

void GridModel::reload() {
    beginResetModel();
    viewRows_ = rows_.rowCount() - 1;
    endResetModel();
}

void GridModel::cellsChanged(const CellRect& sel) {
    const int top = std::max(sel.top - 1, 0);
    const int bottom = std::min(sel.bottom - 1, viewRows_ - 1);
    if (top > bottom) return;
    emit dataChanged(index(top, sel.left), index(bottom, sel.right), {Qt::DisplayRole});
}

void GridModel::allChanged() {
    emit dataChanged(index(0, 0), index(viewRows_ - 1, kGridColumns - 1), {Qt::DisplayRole});
}

}  // namespace zelvane
