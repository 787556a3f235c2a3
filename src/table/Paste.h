#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "BulkEdit.h"
#include "Document.h"
#include "EditStep.h"
#include "GridRows.h"
#include "UserPort.h"

namespace zelvane {

inline constexpr const char* kNothingToPaste = "The clipboard holds no text to paste.";

// Text of the clipboard as lines of cells: lines end at LF, CR LF or a lone CR, and an
// empty line at the end is dropped (so "a\nb\n" is two lines); each line is cut at its
// tabs into the cells of one row. The empty text gives no line.
std::vector<std::vector<std::string>> SplitClipboard(std::string_view text);

// The lines and cells of a selected block, for the clipboard: the cells of each row joined
// by tabs, rows top to bottom, each ending with LF when there are several (one row is one
// line without an end, so that it pastes into a line field as it is). `cellText` gives the
// text of (col, row) as it is to be copied.
template <class CellText>
auto JoinBlock(const CellRect& sel, CellText&& cellText) {
    decltype(cellText(0, 0)) text{};
    for (int row = sel.top; row <= sel.bottom; ++row) {
        for (int col = sel.left; col <= sel.right; ++col) {
            if (col > sel.left) text += '\t';
            text += cellText(col, row);
        }
        if (sel.bottom > sel.top) text += '\n';
    }
    return text;
}

// Pastes clipboard text into the selected block. One line is written into every selected
// row, as ENTER writes its text; several lines go one per row from the top, and rows below
// the last line keep their texts. A line of several tab-separated cells needs a selection
// of that many editable columns, each taking its cell; a line with fewer cells leaves the
// rest of its row alone. Refusals (the checks of ENTER, more lines than rows, a number of
// cells that does not fit the columns, an empty clipboard) are shown as message boxes and
// change nothing. Logs one "Wrote" line per column, records the writes in `step` when
// given, and sets the unsaved-changes indicator. Returns true when the text was pasted.
bool ApplyPaste(Document& doc, GridRows& grid, const CellRect& sel, std::string_view clipboard,
                UserPort& port, EditStep* step = nullptr);

}  // namespace zelvane
