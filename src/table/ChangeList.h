#pragma once

#include <cstdint>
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
    void clear() {
        kept_.clear();
        compactAt_ = kFirstCompaction;
    }

    // The fields whose text in `doc` differs from the kept one; records that give the same
    // line (the units of one part) give it once.
    ChangeList changes(const Document& doc) const;

  private:
    struct Kept {
        std::uint32_t serial = 0;
        ColumnId col = 0;
        std::string text;
    };
    static constexpr std::size_t kFirstCompaction = 4096;
    // Drops every entry of a field but its first.
    void compact();

    // In the order noted; the first entry of a field is its file's text. Noting a step only
    // appends (an ENTER into many cells must stay cheap); the later entries of a field are
    // dropped once the list has doubled since it was last compacted.
    std::vector<Kept> kept_;
    std::size_t compactAt_ = kFirstCompaction;
};

}  // namespace zelvane
