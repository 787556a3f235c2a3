#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "Columns.h"
#include "Document.h"

namespace zelvane {

inline constexpr int kGridColumns = 6;          // the fixed columns; named ones may follow
inline constexpr int kFirstEditableColumn = 3;  // Value; Sheet, Ref and Part are read-only

// The data rows of the component table (row 0, the header, is the view's own).
//
// Row r (from 1) shows the r-th included component of the latest rebuild. The rows point
// at their records and read the texts in place; a cell written by an edit keeps its own
// text until the next rebuild, and so does a cell whose record an edit of another row
// changes, so the table shows what the rows were given until it is rebuilt. No text is
// copied for an untouched cell.
class GridRows {
  public:
    // The columns of the view, by position: the six fixed ones, then the chosen named
    // columns. This is the one place where a view position becomes a ColumnId.
    void setColumns(std::vector<ColumnId> columns);
    int columnCount() const { return static_cast<int>(columns_.size()); }
    // The ColumnId at view position `col`; -1 outside the columns.
    ColumnId columnId(int col) const;
    // The view position of `id`, or -1 when it is not shown.
    int columnOf(ColumnId id) const;

    // 2 rows (the header and one empty row) until the first rebuild and when no component
    // is shown; otherwise the data rows plus the header.
    int rowCount() const;
    int dataRowCount() const { return static_cast<int>(rows_.size()); }

    // Text of data cell (col 0..columnCount() - 1, row >= 1); empty outside the rows.
    std::string_view cell(int col, int row) const;

    // Writes the grid's own text of a data cell.
    void setCell(int col, int row, std::string text);
    // Writes one text into the cells of rows `top` to `bottom` of one column; the text is
    // kept once for all of them.
    void setCells(int col, int top, int bottom, const std::string& text);

    // One row per record of `included`: the included components of `doc` in list order.
    void rebuild(Document& doc, std::vector<PKComponent> included);

    // Forgets every row, as when the records behind them are about to go.
    void reset();

    // The record behind a row as of the latest rebuild, or nullptr.
    const TKComponent* record(int row) const;

  private:
    bool valid() const { return doc_ && doc_->generation() == generation_; }
    // The entry of `own_` for a cell that may be written, or nullptr.
    std::uint32_t* ownEntry(int col, int row);
    void clearOwn();

    std::vector<PKComponent> rows_;
    // Texts written into cells since the rebuild. A deque keeps each where it is, so a view
    // of a cell stays valid while more cells are written.
    std::deque<std::string> texts_;
    // Per column, per data row from 1: 0, or 1 + the index in texts_ of the cell's own text.
    // A column's vector is made at its first write after a rebuild.
    std::vector<std::vector<std::uint32_t>> own_ =
        std::vector<std::vector<std::uint32_t>>(kGridColumns);
    std::vector<ColumnId> columns_ = {kSheetColumn, kRefColumn,       kPartColumn,
                                      kValueColumn, kFootprintColumn, kUserColumn};
    const Document* doc_ = nullptr;
    std::uint64_t generation_ = 0;
};

}  // namespace zelvane
