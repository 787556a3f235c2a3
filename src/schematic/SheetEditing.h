#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

#include "FieldNames.h"
#include "SaveTargets.h"
#include "SheetCopy.h"

namespace zelvane {

// The formats' side of a save: the new content of a sheet file from the edited records, in
// the format the file's bytes are in. One object serves the files of a save one after
// another and keeps its memory from one to the next (NewSheetEditing makes one).
//
// An edit may be shared: the file is then worked on in parts, and a thread that would
// otherwise wait for the edit takes parts too (help()), under mutex() and changed(), which
// that thread's own state may share.
class SheetEditing {
  public:
    SheetEditing() = default;
    virtual ~SheetEditing() = default;
    SheetEditing(const SheetEditing&) = delete;
    SheetEditing& operator=(const SheetEditing&) = delete;

    // The new content of `fileName`, whose bytes are `bytes`, with the edits of `target`.
    // Throws IoError when the file can no longer be edited (not a whole file of its format).
    virtual SheetCopy edit(std::string_view bytes, const SaveTarget& target,
                           const FieldNames& names, bool footprintsInvisible,
                           const std::string& fileName, bool shared) = 0;

    // Whether a shared edit of a file with these bytes is worked on in parts.
    virtual bool hasParts(std::string_view bytes) const = 0;
    // With mutex() held: a part of a shared edit waits for a thread to take it.
    virtual bool open() const = 0;
    // With mutex() held: how many shared edits have had all their parts taken, so that a
    // helper can tell when no more parts of the edit it helps will open.
    virtual std::size_t partsTaken() const = 0;
    // With mutex() held by `lock`: works on the next part, unlocking meanwhile; false when
    // no part is open.
    virtual bool help(std::unique_lock<std::mutex>& lock) = 0;

    std::mutex& mutex() { return mutex_; }
    std::condition_variable& changed() { return changed_; }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
};

}  // namespace zelvane
