#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "RecordText.h"
#include "TKSheet.h"

namespace zelvane {

// The text of one named field (number 4 and up) of a component: `name` is the document's
// index of the field's name (Document::fieldNames()).
struct NamedField {
    std::uint32_t name = 0;
    RecordText text;
};

// One record per listed component block (one per unit of a multi-unit part).
struct TKComponent {
    TKComponent* ps = nullptr;  // next record in the component list
    RecordText SheetName;       // sheet name of the sheet the component was read from
    RecordText Reference;       // from the part line, e.g. R12
    RecordText Part;            // library part name from the part line
    RecordText Value;           // field 1
    RecordText Footpr;          // field 2
    RecordText UserField;       // field 3
    bool Included = false;      // passes all six column filters (set by every table refresh)
    bool Modified = false;      // a field was written by the editor since the load

    // The sheet record made for the file this component was read from. It belongs to the
    // texts (it moves with them when two records exchange contents) and lets the saver
    // write an edit back into the very file it came from.
    TKSheet* Source = nullptr;

    // The content's own number: the order in which the loader made it (0 for the first).
    // It moves with the texts, so it names the same component whatever the list order.
    std::uint32_t Serial = 0;

    // Which listed component block of its file the content was read from: 0 for the first
    // block whose part line gives a record, 1 for the next, and so on. Moves with the texts.
    std::uint32_t Block = 0;

    // The named fields the component has, in the order they were read or added. A field
    // the component lacks is not here (which differs from a field with an empty text: the
    // saver adds no line for it and keeps a line it does not know).
    std::vector<NamedField> Named;
};
using PKComponent = TKComponent*;

// Exchanges the contents (six texts, named fields, Modified, Source, Serial and Block) of
// two records; links and Included stay where they are.
void ExchangeContents(TKComponent& a, TKComponent& b) noexcept;

// Moves the same contents from `from` into `to` (`from` keeps empty texts); a permutation
// moves each content once this way where exchanges would move it three times.
void MoveContents(TKComponent& to, TKComponent& from) noexcept;

// The text of the named field `name` of `c`, or nullptr when `c` lacks that field.
const RecordText* FindNamedField(const TKComponent& c, std::uint32_t name);

// Sets the named field `name` of `c` to `text`, adding the field when `c` lacks it.
void SetNamedField(TKComponent& c, std::uint32_t name, RecordText text);

}  // namespace zelvane
