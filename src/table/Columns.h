#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Document.h"

#include "TKComponent.h"

namespace zelvane {

// Identity of a table column, whatever its position in the view: 0 to 5 the six fixed
// columns (Sheet, Ref, Part, Value, Footprint, Userfld), 6 + n the named field whose name
// has the index n in the document's FieldNames.
using ColumnId = int;

inline constexpr ColumnId kSheetColumn = 0;
inline constexpr ColumnId kRefColumn = 1;
inline constexpr ColumnId kPartColumn = 2;
inline constexpr ColumnId kValueColumn = 3;
inline constexpr ColumnId kFootprintColumn = 4;
inline constexpr ColumnId kUserColumn = 5;
inline constexpr ColumnId kFirstNamedColumn = 6;

constexpr ColumnId NamedColumn(std::uint32_t nameIndex) {
    return kFirstNamedColumn + static_cast<ColumnId>(nameIndex);
}
constexpr bool IsNamedColumn(ColumnId id) {
    return id >= kFirstNamedColumn;
}
constexpr std::uint32_t NameIndexOf(ColumnId id) {
    return static_cast<std::uint32_t>(id - kFirstNamedColumn);
}

// The text `c` shows in column `id`; the empty text for a named field `c` lacks.
std::string_view ColumnText(const TKComponent& c, ColumnId id);

// Writes the text of column `id` (Value, Footprint, Userfld or a named field, which is
// added when `c` lacks it).
void SetColumnText(TKComponent& c, ColumnId id, std::string_view text);

inline constexpr const char* kEmptyFieldName = "A field needs a name.";
inline constexpr const char* kUnstorableFieldName =
    "The name cannot be stored in a schematic field line: a double quote must be written as "
    "\\\" and a backslash as \\\\ (with no lone backslash at the end), and it may not hold "
    "a line break.";

// For every name of the document's FieldNames, by index: how many records have that field.
std::vector<std::size_t> NamedFieldCounts(const Document& doc);

// Why `name` cannot be the name of a new named column, or the empty text when it can: it
// must be stored between the quotes of a field line, and it may not be empty or the title
// of one of the six columns (in any case).
std::string NewFieldNameRefusal(std::string_view name);

// Sort codes. The six fixed columns keep theirs: the column number counted from 1 for
// ascending order, plus 10 for descending (1..6, 11..16). A named column n (ColumnId 6 + n)
// has 1000 + 2n ascending and 1001 + 2n descending, far from the others, so that neither
// range can reach the other however many names a hierarchy has.
inline constexpr int kNamedSortBase = 1000;

struct SortOrder {
    ColumnId column = kRefColumn;
    bool descending = false;
};

int SortCode(ColumnId id, bool descending);
SortOrder SortOrderOf(int sortMethod);

}  // namespace zelvane
