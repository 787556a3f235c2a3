#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Columns.h"
#include "Document.h"
#include "EditStep.h"

namespace zelvane {

// One field whose text a save would change: a line of the review's table.
struct FieldChange {
    std::string sheet;
    std::string reference;
    std::string field;  // "Value", "Footprint", "Userfld" or the field's name
    std::string oldText;
    std::string newText;
    friend bool operator==(const FieldChange&, const FieldChange&) = default;
};

struct ChangeList {
    std::vector<FieldChange> fields;  // by sheet, reference and column
    std::size_t components = 0;       // distinct sheet and reference pairs among them
};

// The texts the files hold for every field that an edit step wrote since the last load or
// save. A field's text is kept the first time a step writes it, so whatever steps are done,
// undone and redone after, the document can be compared with its files without reading
// them.
class SavedTexts {
  public:
    // `step` is applied (or, when `undo`, taken back): keeps the text each of its fields
    // held before, unless that field's text is kept already.
    void noteStep(const EditStep& step, bool undo);
    // The files hold the document as it is (after a load or a save).
    void clear() { texts_.clear(); }

    // The fields whose text in `doc` differs from the kept one; records that give the same
    // line (the units of one part) give it once.
    ChangeList changes(const Document& doc) const;

  private:
    std::map<std::pair<std::uint32_t, ColumnId>, std::string> texts_;
};

}  // namespace zelvane
