#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "Document.h"
#include "GridRows.h"
#include "UserPort.h"

namespace zelvane {

class EditStep;

inline constexpr const char* kEditorTitle = "Zelvane";
inline constexpr const char* kNotOneColumn = "Selected cells must be all in the same column.";
inline constexpr const char* kReadOnlyColumns = "The first THREE columns are read-only";
inline constexpr const char* kUnsafeText =
    "The text cannot be stored in a schematic field: a double quote must be written as \\\" "
    "and a backslash as \\\\ (with no lone backslash at the end), and it may not hold a line "
    "break.";
inline constexpr const char* kNoComponentRows =
    "The selected rows show no component: nothing was written.";

// A normalised selection of grid cells (left <= right, top <= bottom).
struct CellRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const CellRect&, const CellRect&) = default;
};

// True when `text` can stand between the quotes of a field line: every double quote and
// backslash escaped, no line break.
bool IsStorableFieldText(std::string_view text);
// The same for the files of `doc`: a .kicad_sch value holds any text (every byte that needs
// it is escaped).
bool IsStorableFieldText(const Document& doc, std::string_view text);

// True when a row of `sel` shows a component (the empty row shown when no component
// matches the filters shows none).
bool ShowsAComponent(const GridRows& grid, const CellRect& sel);

// What the next ENTER or paste would write into, as the status line under the table says
// it: "5 cells of Footprint selected (5 components)". `title(col)` gives a column's title.
// A block in a read-only column says so, and one whose rows show no component says that.
std::string SelectionSummary(const GridRows& grid, const CellRect& sel,
                             const std::function<std::string(int col)>& title);

// The ENTER step: writes `text` into every selected cell of one editable column and into
// the matching field of the component each row shows (every record of its edit group, so
// the other rows of that component show it too), marks those records modified, logs the
// write and sets the unsaved-changes indicator. Refusals are shown as message boxes and
// change nothing; a selection of rows without a component (the empty row shown when no
// component matches the filters) is refused too. Returns true when the text was applied.
// When `step` is given, it records what was written and takes the log line as its
// description.
bool ApplyEdit(Document& doc, GridRows& grid, const CellRect& sel, const std::string& text,
               UserPort& port, EditStep* step = nullptr);

}  // namespace zelvane
