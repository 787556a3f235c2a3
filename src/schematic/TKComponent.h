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

    // Data row of the table that shows this record after the latest refresh, 0 for none.
    // Positional like Included: it is not exchanged.
    int Row = 0;

    // The document's number for this Reference text. It moves with the texts, so the
    // document's lookup by reference survives a sort without being built again.
    std::uint32_t RefGroup = 0;
};
using PKComponent = TKComponent*;

// Exchanges the contents (six texts, Modified, Source and RefGroup) of two records; links,
// Included and Row stay where they are.
void ExchangeContents(TKComponent& a, TKComponent& b) noexcept;

}  // namespace zelvane
