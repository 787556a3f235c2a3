#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "SexprTree.h"

namespace zelvane {

// What the reader and the editor of .kicad_sch files take from a placed symbol, a sheet
// and the library copies, found the same way by both.

// The decoded text of the second item of the first child list `name` of `node`
// (`(reference "C1")` gives C1), or empty.
std::string ListText(std::string_view text, const SexprNode& node, std::string_view name);
// The same, as the atom's bytes.
std::string_view ListAtom(std::string_view text, const SexprNode& node, std::string_view name);

// The names (decoded) of the symbols of `lib_symbols` that are power symbols.
std::set<std::string, std::less<>> PowerSymbolNames(std::string_view text, const SexprNode& top);

// A sheet block: the sheet's name, the file it uses and its uuid (empty when not given).
struct SheetBlock {
    std::string name, file, uuid;
};
SheetBlock ReadSheetBlock(std::string_view text, const SexprNode& sheet);
// The sheet blocks of a file's list that name a file, in file order: its sub-sheets.
std::vector<SheetBlock> SubSheetBlocks(std::string_view text, const SexprNode& top);

// The column a symbol property fills.
enum class PropertyColumn { Reference, Value, Footprint, Datasheet, Named };

struct SymbolProperty {
    std::string name;  // decoded
    PropertyColumn column = PropertyColumn::Named;
    const SexprNode* list = nullptr;   // the whole `(property …)`
    const SexprNode* value = nullptr;  // its value atom
};

// A placed symbol (a top-level `(symbol (lib_id …) …)`) that gives a row.
struct PlacedSymbol {
    std::string libId;  // decoded
    std::string uuid;   // decoded
    std::uint32_t unit = 1;
    std::string reference;                   // the Reference property, decoded
    std::vector<SymbolProperty> properties;  // in file order
    const SexprNode* at = nullptr;           // `(at x y angle)`, or nullptr
    const SexprNode* instances = nullptr;    // `(instances …)` (KiCad 7 and later), or nullptr
    const SexprNode* node = nullptr;         // the whole `(symbol …)`
};

// Reads `symbol` into `out` (whose memory is reused) and tells whether it is a row: not for
// a node that is not a placed symbol, a power symbol (its library copy, named by lib_name
// or else lib_id, is in `powerParts`) or a symbol whose reference begins with "#".
bool ReadPlacedSymbol(std::string_view text, const SexprNode& symbol,
                      const std::set<std::string, std::less<>>& powerParts, PlacedSymbol& out);

// The reference and unit that a KiCad 7 and later symbol keeps for the sheet use `sheetPath`
// ("/<root uuid>/<sheet uuid>…"), whatever project name it is filed under.
struct SymbolInstance {
    std::string reference;
    std::uint32_t unit = 1;
};
std::optional<SymbolInstance> FindSymbolInstance(std::string_view text, const PlacedSymbol& symbol,
                                                 std::string_view sheetPath);

}  // namespace zelvane
