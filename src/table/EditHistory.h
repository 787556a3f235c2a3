#pragma once

#include <cstdint>
#include <string>

#include "Document.h"
#include "EditStep.h"
#include "GridRows.h"
#include "UserPort.h"

namespace zelvane {

inline constexpr const char* kUndoneLogPrefix = "Undone: ";
inline constexpr const char* kRedoneLogPrefix = "Redone: ";

// What the edit steps of one document share: how many times a save has written its files.
// A step made before the latest save cannot give its records their old Modified marks back
// when it is undone (the files now hold the step's texts), so the undo marks them instead,
// and the next save writes the old texts back. The order of the steps is kept by the caller
// (the window's undo stack).
class EditHistory {
  public:
    // A new, empty step for the next edit.
    EditStep newStep() const { return EditStep(saves_); }

    // A save has written the files: the marks recorded by every step made so far no longer
    // tell which records differ from their files.
    void saved() { ++saves_; }

    // Undoes or redoes `step` in `doc` and the rows of `grid`, and logs it
    // ("Undone: " or "Redone: " followed by the step's description and a full stop).
    void undo(const EditStep& step, Document& doc, GridRows& grid, UserPort& port) const;
    void redo(const EditStep& step, Document& doc, GridRows& grid, UserPort& port) const;

  private:
    std::uint64_t saves_ = 0;
};

}  // namespace zelvane
