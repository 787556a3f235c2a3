#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Document.h"

namespace zelvane {

inline constexpr int kGridColumns = 6;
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
    // 2 rows (the header and one empty row) until the first rebuild and when no component
    // is shown; otherwise the data rows plus the header.
    int rowCount() const;
    int dataRowCount() const { return static_cast<int>(rows_.size()); }

    // Text of data cell (col 0..5, row >= 1); empty outside the rows.
    std::string_view cell(int col, int row) const;

    // Writes the grid's own text of a data cell.
    void setCell(int col, int row, std::string text);

    // Keeps the text that `rec` shows in `col` in its row before the record changes.
    void keepShownText(const TKComponent& rec, int col);

    // One row per included component of `doc`, in list order.
    void rebuild(Document& doc);

    // Forgets every row, as when the records behind them are about to go.
    void reset();

    // The record behind a row as of the latest rebuild, or nullptr.
    const TKComponent* record(int row) const;

private:
    static std::uint64_t key(int col, int row) {
        return (static_cast<std::uint64_t>(row) << 3) | static_cast<std::uint64_t>(col);
    }
    bool valid() const { return doc_ && doc_->generation() == generation_; }

    std::vector<PKComponent> rows_;
    std::unordered_map<std::uint64_t, std::string> own_;  // texts written into cells
    const Document* doc_ = nullptr;
    std::uint64_t generation_ = 0;
};

// The field of a record that table column `col` shows.
const std::string& ColumnText(const TKComponent& c, int col);
std::string& ColumnText(TKComponent& c, int col);

}  // namespace zelvane
