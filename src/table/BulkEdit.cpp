#include "BulkEdit.h"

#include "EditStep.h"
#include "FieldText.h"

namespace zelvane {

namespace {

bool AnyRowHasRecord(const GridRows& grid, const CellRect& sel) {
    for (int r = sel.top; r <= sel.bottom; ++r)
        if (grid.record(r)) return true;
    return false;
}

}  // namespace

bool IsStorableFieldText(std::string_view text) {
    return FitsBetweenQuotes(text);
}

bool IsStorableFieldText(const Document& doc, std::string_view text) {
    return doc.format() == SchematicFormat::Sexpr || IsStorableFieldText(text);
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
    if (!AnyRowHasRecord(grid, sel)) {
        port.message(kNoComponentRows, kEditorTitle, kFlagsOk);
        return false;
    }
    grid.setCells(col, sel.top, sel.bottom, text);
    for (int r = sel.top; r <= sel.bottom; ++r) {
        const TKComponent* rec = grid.record(r);
        if (!rec) continue;
        doc.forEachInGroup(*rec, [&](TKComponent& member) {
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
