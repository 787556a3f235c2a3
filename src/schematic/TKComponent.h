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

// One record per listed component block (one per unit of a multi-unit part) and per use
// of its file: a sheet file that several sheet blocks refer to gives a record per block
// for each of them.
struct TKComponent {
    TKComponent* ps = nullptr;  // next record in the component list
    RecordText SheetName;       // sheet name of the sheet the component was read from
    // The reference KiCad shows for this use, e.g. C61: the block's instance line for the
    // path of the sheet use, or else the part line's reference.
    RecordText Reference;
    RecordText Part;        // library part name from the part line
    RecordText Value;       // field 1
    RecordText Footpr;      // field 2
    RecordText UserField;   // field 3
    bool Included = false;  // passes all six column filters (set by every table refresh)
    bool Modified = false;  // a field was written by the editor since the load
    // Named by the symbol_instances of a KiCad 6 root (it has no instance of its own for
    // this use), which may show its value and footprint (the reader of that format).
    bool InRootList = false;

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

    // The block's identity in its file: the time stamp of its unit line (empty without
    // one), and how many listed blocks before it in the file have the same time stamp
    // (0 but for copies that kept the time stamp of the block they were copied from).
    RecordText Stamp;
    std::uint32_t Twin = 0;

    // KiCad's unit number for this use (1 for a part of one unit).
    std::uint32_t Unit = 1;

    // The named fields the component has, in the order they were read or added. A field
    // the component lacks is not here (which differs from a field with an empty text: the
    // saver adds no line for it and keeps a line it does not know).
    std::vector<NamedField> Named;
};
using PKComponent = TKComponent*;

// Exchanges the contents (every member but the link and Included) of two records; links
// and Included stay where they are.
void ExchangeContents(TKComponent& a, TKComponent& b) noexcept;

// Moves the same contents from `from` into `to` (`from` keeps empty texts); a permutation
// moves each content once this way where exchanges would move it three times.
void MoveContents(TKComponent& to, TKComponent& from) noexcept;

// The text of the named field `name` of `c`, or nullptr when `c` lacks that field.
const RecordText* FindNamedField(const TKComponent& c, std::uint32_t name);

// Sets the named field `name` of `c` to `text`, adding the field when `c` lacks it.
void SetNamedField(TKComponent& c, std::uint32_t name, RecordText text);

// The identity of one use of a component block in the hierarchy: the path of its sheet
// use and the block's time stamp, as KiCad writes instance paths ("/5C8A1B2C/5C9D3E4F"),
// followed by "#2", "#3", ... for the second, third, ... block of one file that shares a
// time stamp.
std::string InstanceId(const TKComponent& c);

}  // namespace zelvane
