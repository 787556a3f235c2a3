/*
 * Pastes clipboard text into a selected block of cells and the records behind it. The text is
 * split into lines and tab-separated cells, and the whole paste is then tested before the first
 * write, so a refused one shows a message and changes no cell. An accepted paste goes column by
 * column: the grid cell is written, then each record of the row's group, with its old text noted
 * first when a step is given. A single line fills all the selected rows, while several lines go
 * one to a row from the top.
 */
#include "Paste.h"

#include <algorithm>
#include <map>

namespace zelvane {

namespace {

// Gives at least one cell, also for an empty line; "a" followed by a tab gives "a" and "".
std::vector<std::string> SplitAtTabs(std::string_view line) {
    std::vector<std::string> cells;
    for (;;) {
        const std::size_t tab = line.find('\t');
        cells.emplace_back(line.substr(0, tab));
        if (tab == std::string_view::npos) return cells;
        line.remove_prefix(tab + 1);
    }
}

std::string TooManyLines(std::size_t lines, long rows) {
    return "The clipboard holds " + std::to_string(lines) + " lines, but only " +
           std::to_string(rows) +
           " rows are selected. Select as many rows as lines; nothing "
           "was pasted.";
}

std::string ColumnsDoNotFit(std::size_t cells) {
    return "The clipboard holds " + std::to_string(cells) +
           " columns separated by tabs. Select a block of " + std::to_string(cells) +
           " editable columns to paste them; nothing was pasted.";
}

// The message that refuses the paste, or the empty text when it can go ahead.
std::string Refusal(const Document& doc, const GridRows& grid, const CellRect& sel,
                    const std::vector<std::vector<std::string>>& lines, std::size_t width) {
    if (lines.empty()) return kNothingToPaste;
    // Must stand before the general width test, which would refuse this case too, but with the
    // message about blocks of columns.
    if (width == 1 && sel.left != sel.right) return kNotOneColumn;
    if (sel.left < kFirstEditableColumn) return kReadOnlyColumns;
    const long columns = static_cast<long>(sel.right) - sel.left + 1;
    if (static_cast<std::size_t>(columns) != width) return ColumnsDoNotFit(width);
    const long rows = static_cast<long>(sel.bottom) - sel.top + 1;
    // Fewer lines than rows are accepted: three lines on five selected rows pass, four lines on
    // three rows do not.
    if (lines.size() > static_cast<std::size_t>(rows)) return TooManyLines(lines.size(), rows);
    for (const std::vector<std::string>& line : lines)
        for (const std::string& cell : line)
            if (!IsStorableFieldText(doc, cell)) return kUnsafeText;
    if (!ShowsAComponent(grid, sel)) return kNoComponentRows;
    return {};
}

// The message that refuses a paste of several lines that gives two rows of one component
// (two uses of a sheet, two units of a part) different texts in one column, or the empty
// text. Every row of a component shows what was written into it, so one text must do.
std::string TwoTextsForOneComponent(Document& doc, const GridRows& grid, const CellRect& sel,
                                    const std::vector<std::vector<std::string>>& lines) {
    // A single line gives every row of a column the same text, so no conflict can arise.
    if (lines.size() < 2) return {};
    for (int col = sel.left; col <= sel.right; ++col) {
        const auto k = static_cast<std::size_t>(col - sel.left);
        // Per group (its first Serial): the row that gave it a text first.
        std::map<std::uint32_t, std::size_t> firstRow;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (k >= lines[i].size()) continue;
            const TKComponent* rec = grid.record(sel.top + static_cast<int>(i));
            if (!rec) continue;
            // The lowest Serial serves as the key, so that rows showing different members meet in
            // one map entry: members 7 and 4 both give 4.
            std::uint32_t group = rec->Serial;
            doc.forEachInGroup(*rec,
                               [&](const TKComponent& m) { group = std::min(group, m.Serial); });
            // An entry already there is kept, so each later row is compared with the group's first
            // one. Two rows of one component may both get "A", but "A" and "B" are refused.
            auto [it, added] = firstRow.try_emplace(group, i);
            if (added || lines[it->second][k] == lines[i][k]) continue;
            // Not null, since only rows with a record get into the map.
            const TKComponent* other = grid.record(sel.top + static_cast<int>(it->second));
            return other->Reference.str() + " and " + rec->Reference.str() +
                   " are one component and would get two texts, \"" + lines[it->second][k] +
                   "\" and \"" + lines[i][k] + "\"; nothing was pasted.";
        }
    }
    return {};
}

// Writes `text` into the cell (col, row) and the component that row shows.
void WriteRow(Document& doc, GridRows& grid, int col, int row, const std::string& text,
              EditStep* step) {
    const TKComponent* rec = grid.record(row);
    // A row without a record keeps just the text written into its grid cell.
    if (!rec) return;
    const ColumnId id = grid.columnId(col);
    doc.forEachInGroup(*rec, [&](TKComponent& member) {
        // Has to come before the two writes, as it reads the old text and mark from the record.
        // When two rows show one component, its members are noted twice, say A to X and then X to
        // X; undoing from the last change still ends at A.
        if (step) step->noteChange(member, id, text);
        SetColumnText(member, id, text);
        member.Modified = true;
    });
}

}  // namespace

// An empty line in the middle counts as a line with one empty cell, so that the lines after it
// keep their rows; a final line end adds none.
std::vector<std::vector<std::string>> SplitClipboard(std::string_view text) {
    std::vector<std::vector<std::string>> lines;
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        lines.push_back(SplitAtTabs(text.substr(0, end)));
        if (end == std::string_view::npos) break;
        // CR LF is taken as one break; cutting after the CR alone would put an empty line between
        // any two lines.
        const std::size_t next = text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
        text.remove_prefix(next);
    }
    return lines;
}

bool ApplyPaste(Document& doc, GridRows& grid, const CellRect& sel, std::string_view clipboard,
                UserPort& port, EditStep* step) {
    const std::vector<std::vector<std::string>> lines = SplitClipboard(clipboard);
    std::size_t width = 1;
    // The longest line sets the width. Shorter lines pass the test as well, and the cells they
    // lack are left untouched.
    for (const std::vector<std::string>& line : lines) width = std::max(width, line.size());
    std::string refusal = Refusal(doc, grid, sel, lines, width);
    if (refusal.empty()) refusal = TwoTextsForOneComponent(doc, grid, sel, lines);
    if (!refusal.empty()) {
        port.message(refusal, kEditorTitle, kFlagsOk);
        return false;
    }

    long cellsWritten = 0;
    long rowsWritten = 0;
    std::string lastLine;
    for (std::size_t k = 0; k < width; ++k) {
        const int col = sel.left + static_cast<int>(k);
        long count = 0;
        if (lines.size() == 1) {
            // With one line, the width is that line's own cell count, so k is in range.
            const std::string& text = lines[0][k];
            grid.setCells(col, sel.top, sel.bottom, text);
            for (int row = sel.top; row <= sel.bottom; ++row)
                WriteRow(doc, grid, col, row, text, step);
            count = static_cast<long>(sel.bottom) - sel.top + 1;
            lastLine = "Wrote \"" + text + "\" in " + std::to_string(count) + " components";
        } else {
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (k >= lines[i].size()) continue;
                // Three lines on rows 4 to 8 go to rows 4, 5 and 6; rows 7 and 8 keep their texts.
                const int row = sel.top + static_cast<int>(i);
                grid.setCell(col, row, lines[i][k]);
                WriteRow(doc, grid, col, row, lines[i][k], step);
                ++count;
            }
            lastLine = "Wrote " + std::to_string(count) + " pasted texts in " +
                       std::to_string(count) + " components";
        }
        port.log(lastLine + ".");
        cellsWritten += count;
        // Short lines make the columns' counts differ, so the largest is kept: lines of two cells
        // and one cell give the counts 2 and 1, described as 3 texts in 2 components.
        rowsWritten = std::max(rowsWritten, count);
    }
    if (step)
        step->setDescription(width == 1
                                 ? lastLine
                                 : "Wrote " + std::to_string(cellsWritten) + " pasted texts in " +
                                       std::to_string(rowsWritten) + " components");
    port.setUnsaved(true);
    return true;
}

}  // namespace zelvane
