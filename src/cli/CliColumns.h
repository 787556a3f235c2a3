#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Document.h"

namespace zelvane::cli {

// A column of the component table: 0..5 the fixed columns Sheet, Ref, Part, Value,
// Footprint, Userfld (3..5 editable); named fields would follow from 6 on.
using ColumnId = int;
inline constexpr ColumnId kSheetColumn = 0;
inline constexpr ColumnId kRefColumn = 1;

// The column called `name` (compared without regard to ASCII case), or nothing. The one
// place where command-line column names are resolved.
std::optional<ColumnId> FindColumn(const Document& doc, std::string_view name);

// The name under which a column is printed and found.
std::string ColumnName(const Document& doc, ColumnId column);

// Every column the document has, in table order.
std::vector<ColumnId> AllColumns(const Document& doc);

bool IsEditableColumn(ColumnId column);

// The text a component shows in a column, and the write of an edit into it.
std::string_view CellText(const TKComponent& c, ColumnId column);
void SetCellText(TKComponent& c, ColumnId column, const std::string& text);

// The table's sort code for a column (1..6, plus 10 descending), or 0 for a column that the
// table's sort does not know.
int SortCode(ColumnId column, bool descending);

}  // namespace zelvane::cli
