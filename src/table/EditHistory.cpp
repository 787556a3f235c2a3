/*
 * Undoes or redoes one edit step and logs it; an undo treats the step's recorded marks as stale
 * when the save count has moved on since.
 */
#include "EditHistory.h"

namespace zelvane {

void EditHistory::undo(const EditStep& step, Document& doc, GridRows& grid, UserPort& port) const {
    step.undo(doc, grid, step.saves() != saves_);
    port.log(kUndoneLogPrefix + step.description() + ".");
}

void EditHistory::redo(const EditStep& step, Document& doc, GridRows& grid, UserPort& port) const {
    step.redo(doc, grid);
    port.log(kRedoneLogPrefix + step.description() + ".");
}

}  // namespace zelvane
