#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Columns.h"
#include "Document.h"

namespace zelvane::cli {

// A column of the component table, as the window names it: 0..5 the fixed columns Sheet,
// Ref, Part, Value, Footprint, Userfld (3..5 editable), then the named fields.
using zelvane::ColumnId;
using zelvane::kRefColumn;
using zelvane::kSheetColumn;

// The key columns of an exported table, which no named field is called by: the sheet file,
// KiCad's unit number and the instance's identity (InstanceId).
inline constexpr const char* kFileKey = "File";
inline constexpr const char* kUnitKey = "Unit";
inline constexpr const char* kIdKey = "Id";

// Prefix that names a named field explicitly: "Field:Part" is the named field Part, not
// the fixed column Part.
inline constexpr std::string_view kNamedFieldPrefix = "Field:";

// The column called `name`, or nothing: a fixed column compared without regard to ASCII
// case, a named field byte for byte (KiCad keeps "MPN" and "mpn" apart), with or without
// the prefix; one called like a fixed or key column only with it. The one place where
// command-line column names are resolved.
std::optional<ColumnId> FindColumn(const Document& doc, std::string_view name);

// The column called `name`, as FindColumn finds it; when there is none, a new named field
// called `name` (its prefix taken off) that no component has yet, whose index is added to
// the document's names. Nothing for a name a field line cannot hold (empty, a line break,
// a quote that is not escaped, a final backslash).
std::optional<ColumnId> FindOrAddColumn(Document& doc, std::string_view name);

// The name under which a column is printed and found (a named field called like a fixed
// or key column with the prefix).
std::string ColumnName(const Document& doc, ColumnId column);

// Every column the document has: the six fixed ones, then the named fields in the order of
// the window's View menu (their names compared without regard to ASCII case).
std::vector<ColumnId> AllColumns(const Document& doc);

bool IsEditableColumn(ColumnId column);

// The text a component shows in a column, and the write of an edit into it.
std::string_view CellText(const TKComponent& c, ColumnId column);
void SetCellText(TKComponent& c, ColumnId column, const std::string& text);

}  // namespace zelvane::cli
