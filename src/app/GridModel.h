#pragma once

#include <QAbstractTableModel>
#include <string>
#include <vector>

#include "BulkEdit.h"
#include "GridRows.h"

namespace zelvane {

// The component table as Qt sees it: reads the cells of GridRows in place, one view row
// per data row (view row r - 1 shows data row r). The header row is the horizontal header.
// The row count is taken at reload() only, so the view and the model always agree on it.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit GridModel(const GridRows& rows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The text of a header cell (row 0), and what its tooltip says (empty: the text).
    void setHeader(int col, std::string text, QString toolTip = {});
    // The text of a header cell.
    std::string header(int col) const;
    // Drops the headers of columns from `count` on (the columns went away).
    void keepHeaders(int count);

    // Takes the rows as they are now: a full reset of the view.
    void reload();

    // The cells of `sel` (data rows, 1-based) were written.
    void cellsChanged(const CellRect& sel);

    // Every cell may read differently now (for example the rows were forgotten).
    void allChanged();

  private:
    const GridRows& rows_;
    std::vector<std::string> header_;
    std::vector<QString> headerTips_;
    int viewRows_ = 1;
};

}  // namespace zelvane
