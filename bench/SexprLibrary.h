#pragma once

#include <string>

#include "SexprLayout.h"

namespace zelvane::bench {

// What a file's `lib_symbols` holds of one part: KiCad copies the library symbol of every
// part the file places into it.
struct LibraryPart {
    std::string libId;        // "Device:R"
    std::string prefix;       // the reference without its number: "R", "#PWR"
    std::string value;        // the library's value: the symbol's name, or a power net
    std::string description;  // as the library gives it (quotes escaped)
    int units = 1;
    int pinsPerUnit = 2;
    bool power = false;
};

// Writes `part` as a library symbol at the layout's current level: its flags, the five
// mandatory properties, a body and one sub-symbol of pins per unit.
void WriteLibrarySymbol(SexprLayout& out, const LibraryPart& part);

}  // namespace zelvane::bench
