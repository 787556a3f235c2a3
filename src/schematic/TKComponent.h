#pragma once

#include <cstdint>
#include <string>

#include "TKSheet.h"

namespace zelvane {

// One record per listed component block (one per unit of a multi-unit part).
struct TKComponent {
    TKComponent* ps = nullptr;  // next record in the component list
    std::string SheetName;      // sheet name of the sheet the component was read from
    std::string Reference;      // from the part line, e.g. R12
    std::string Part;           // library part name from the part line
    std::string Value;          // field 1
    std::string Footpr;         // field 2
    std::string UserField;      // field 3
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
};
using PKComponent = TKComponent*;

// Exchanges the contents (six texts, Modified, Source, Serial and Block) of two
// records; links and Included stay where they are.
void ExchangeContents(TKComponent& a, TKComponent& b) noexcept;

}  // namespace zelvane
