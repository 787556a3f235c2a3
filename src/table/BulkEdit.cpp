/*
 * Puts one text into a block of grid cells and into the records behind them, and words the status
 * line for such a block. ApplyEdit makes all its checks before the first write, so a refusal
 * leaves the grid, the records and the step as they were. The write then goes from the grid cells
 * to the records of each row's group, and last to the step's description, the log and the unsaved
 * flag. A row counts as showing a component when grid.record gives a record for it.
 */
#include "BulkEdit.h"

#include "EditStep.h"
#include "Formats.h"

namespace zelvane {

namespace {

// "1 cell", "5 cells"
std::string Count(long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

bool IsStorableFieldText(std::string_view text) {
    return CanStoreFieldText(SchematicFormat::Legacy, text);
}

bool IsStorableFieldText(const Document& doc, std::string_view text) {
    return CanStoreFieldText(doc.format(), text);
}

bool ShowsAComponent(const GridRows& grid, const CellRect& sel) {
    for (int r = sel.top; r <= sel.bottom; ++r)
        if (grid.record(r)) return true;
    return false;
}

std::string SelectionSummary(const GridRows& grid, const CellRect& sel,
                             const std::function<std::string(int col)>& title) {
    // Both edges belong to the selection, so rows 2 to 6 give 6 - 2 + 1 = 5.
    const long rows = static_cast<long>(sel.bottom) - sel.top + 1;
    const long columns = static_cast<long>(sel.right) - sel.left + 1;
    std::string out = Count(rows * columns, "cell", "cells") + " of " + title(sel.left);
    if (columns > 1) out += " to " + title(sel.right);
    out += " selected (";
    // Left is the smallest column of a normalised selection, so a block that starts in a read-only
    // column is called read-only even when it reaches editable ones.
    if (sel.left < kFirstEditableColumn) return out + "read-only)";
    long components = 0;
    for (int r = sel.top; r <= sel.bottom; ++r)
        if (grid.record(r)) ++components;
    if (components == 0) return out + "no component)";
    return out + Count(components, "component", "components") + ")";
}

bool ApplyEdit(Document& doc, GridRows& grid, const CellRect& sel, const std::string& text,
               UserPort& port, EditStep* step) {
    if (sel.left != sel.right) {
        port.message(kNotOneColumn, kEditorTitle, kFlagsOk);
        return false;
    }
    const int col = sel.left;
    if (col < kFirstEditableColumn) {
        port.message(kReadOnlyColumns, kEditorTitle, kFlagsOk);
        return false;
    }
    if (!IsStorableFieldText(doc, text)) {
        port.message(kUnsafeText, kEditorTitle, kFlagsOk);
        return false;
    }
    if (!ShowsAComponent(grid, sel)) {
        port.message(kNoComponentRows, kEditorTitle, kFlagsOk);
        return false;
    }
    grid.setCells(col, sel.top, sel.bottom, text);
    for (int r = sel.top; r <= sel.bottom; ++r) {
        const TKComponent* rec = grid.record(r);
        if (!rec) continue;
        doc.forEachInGroup(*rec, [&](TKComponent& member) {
            // The step is told first, while the member still holds its old text.
            if (step) step->noteChange(member, grid.columnId(col), text);
            SetColumnText(member, grid.columnId(col), text);
            member.Modified = true;
        });
    }
    const long count = static_cast<long>(sel.bottom) - sel.top + 1;
    const std::string wrote = "Wrote \"" + text + "\" in " + std::to_string(count) + " components";
    if (step) step->setDescription(wrote);
    port.log(wrote + ".");
    port.setUnsaved(true);
    return true;
}

}  // namespace zelvane
