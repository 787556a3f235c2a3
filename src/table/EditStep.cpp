/*
 * Keeps the texts that an edit replaces and can write either side of each change back. Undo and
 * redo first go through all the records, then refresh the grid in one pass, which reads the final
 * texts from the records.
 */
#include "EditStep.h"

#include <algorithm>
#include <utility>

namespace zelvane {

void EditStep::noteChange(const TKComponent& rec, ColumnId col, const std::string& newText) {
    // Only the latest text is compared: A, A, B, A stores A, B, A and the changes get the indexes
    // 0, 0, 1, 2.
    if (newTexts_.empty() || newTexts_.back() != newText) newTexts_.push_back(newText);
    changes_.push_back(Change{rec.Serial, col, static_cast<std::uint32_t>(newTexts_.size() - 1),
                              rec.Modified, std::string(ColumnText(rec, col))});
}

void EditStep::undo(Document& doc, GridRows& grid, bool marksStale) const {
    // Backwards, so that a record text changed twice in one step ends with its oldest text and
    // mark.
    for (std::size_t i = changes_.size(); i-- > 0;) {
        const Change& change = changes_[i];
        TKComponent& rec = *doc.recordOf(change.serial);
        SetColumnText(rec, change.col, change.oldText);
        rec.Modified = marksStale || change.oldModified;
    }
    showInRows(grid);
}

void EditStep::redo(Document& doc, GridRows& grid) const {
    for (const Change& change : changes_) {
        TKComponent& rec = *doc.recordOf(change.serial);
        SetColumnText(rec, change.col, newTexts_[change.newText]);
        rec.Modified = true;
    }
    showInRows(grid);
}

// Rows keep the text an edit wrote into their cells until the next rebuild; the rows that
// show a changed record take its text now.
void EditStep::showInRows(GridRows& grid) const {
    std::vector<std::pair<std::uint32_t, int>> changed;
    changed.reserve(changes_.size());
    for (const Change& change : changes_) changed.emplace_back(change.serial, change.col);
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());

    for (int row = 1; row <= grid.dataRowCount(); ++row) {
        const TKComponent* rec = grid.record(row);
        if (!rec) continue;
        // -1 is below every column id, so the search lands on the record's first changed column.
        auto it = std::lower_bound(changed.begin(), changed.end(),
                                   std::pair<std::uint32_t, int>(rec->Serial, -1));
        for (; it != changed.end() && it->first == rec->Serial; ++it)
            if (const int col = grid.columnOf(it->second); col >= 0)
                grid.setCell(col, row, std::string(ColumnText(*rec, it->second)));
    }
}

}  // namespace zelvane
