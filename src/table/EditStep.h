#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Columns.h"
#include "Document.h"
#include "GridRows.h"

namespace zelvane {

// What one edit (an applied ENTER, a finished copy-from or a paste) changed: for every
// record text it wrote, the content's Serial, the column, the old and the new text and the
// record's Modified mark before. Records are found by Serial, so the step can be undone
// and redone whatever sorts ran in between.
class EditStep {
  public:
    // `saves` stamps the step with the document's save count when it was made.
    explicit EditStep(std::uint64_t saves = 0) : saves_(saves) {}

    // Call before column `col` of `rec` is set to `newText` (and `rec` marked modified).
    void noteChange(const TKComponent& rec, ColumnId col, const std::string& newText);

    // The step as the menu and the log name it, e.g. `Wrote "C_0603" in 12 components`.
    const std::string& description() const { return description_; }
    void setDescription(std::string description) { description_ = std::move(description); }

    std::size_t changeCount() const { return changes_.size(); }
    // Calls f(serial, col, oldText, newText) for every change, first change first.
    template <class F>
    void forEachChange(F&& f) const {
        for (const Change& c : changes_) f(c.serial, c.col, c.oldText, newTexts_[c.newText]);
    }
    std::uint64_t saves() const { return saves_; }

    // Puts the old texts back, last change first. The records get their old Modified marks,
    // or, when `marksStale` (the files were written since the step was made, so a record may
    // differ from its file although it was unmarked before), are all marked modified. The
    // cells of the rows that show a changed record show its text again.
    void undo(Document& doc, GridRows& grid, bool marksStale) const;

    // Writes the new texts again, first change first, and marks the records modified.
    void redo(Document& doc, GridRows& grid) const;

  private:
    struct Change {
        std::uint32_t serial = 0;
        ColumnId col = 0;
        std::uint32_t newText = 0;  // index in newTexts_
        bool oldModified = false;
        std::string oldText;
    };

    void showInRows(GridRows& grid) const;

    std::vector<Change> changes_;
    std::vector<std::string> newTexts_;  // each new text once in a row of equal ones
    std::string description_;
    std::uint64_t saves_;
};

}  // namespace zelvane
