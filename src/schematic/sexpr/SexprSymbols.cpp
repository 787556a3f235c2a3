/*
 * Turns the nodes of a parsed schematic into sheet blocks, symbol properties and symbol instances.
 * Nodes hold offsets, not text, so each call needs the same `text` that its nodes were parsed
 * from. ReadPlacedSymbol gathers a symbol's lists in one pass, rejects power symbols, then decodes
 * the properties. The result keeps pointers to nodes, so the tree must outlive it.
 * FindSymbolInstance later follows one of those pointers to look up a sheet path.
 */
#include "SexprSymbols.h"

#include "UnitNumber.h"

namespace zelvane {

namespace {

// Folds only A to Z ('A' is 65, plus 32 gives 'a'); other bytes, such as those of UTF-8 letters,
// must match exactly.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

PropertyColumn ColumnOf(std::string_view name) {
    // KiCad writes the names so: compared as they are first.
    if (name == "Reference") return PropertyColumn::Reference;
    if (name == "Value") return PropertyColumn::Value;
    if (name == "Footprint") return PropertyColumn::Footprint;
    if (name == "Datasheet") return PropertyColumn::Datasheet;
    // Other spellings still fill the column: "VALUE" gives Value, while the property's own name
    // keeps its spelling.
    if (SameIgnoringCase(name, "Reference")) return PropertyColumn::Reference;
    if (SameIgnoringCase(name, "Value")) return PropertyColumn::Value;
    if (SameIgnoringCase(name, "Footprint")) return PropertyColumn::Footprint;
    if (SameIgnoringCase(name, "Datasheet")) return PropertyColumn::Datasheet;
    return PropertyColumn::Named;
}

// `(property ["private"] "Name" "Value" …)`: the name's and the value's atoms.
bool PropertyAtoms(std::string_view text, const SexprNode& p, const SexprNode*& name,
                   const SexprNode*& value) {
    // Item 0 is the head. An unquoted private at 1 moves the name to 2 and the value to 3; a
    // quoted "private" is itself the name.
    std::size_t i = 1;
    if (i < p.items().size() && !p.items()[i].list && !p.items()[i].quoted &&
        p.items()[i].raw(text) == "private")
        ++i;
    // Checking i + 1 first covers both indexings. On false, `name` and `value` are left as they
    // were.
    if (i + 1 >= p.items().size() || p.items()[i].list || p.items()[i + 1].list) return false;
    name = &p.items()[i];
    value = &p.items()[i + 1];
    return true;
}

}  // namespace

std::string ListText(std::string_view text, const SexprNode& node, std::string_view name) {
    const SexprNode* list = node.child(text, name);
    const SexprNode* atom = list ? list->argument() : nullptr;
    return atom ? DecodeSexprText(atom->raw(text)) : std::string();
}

// Escapes stay undecoded, which suits plain atoms such as a unit number; names and references go
// through ListText.
std::string_view ListAtom(std::string_view text, const SexprNode& node, std::string_view name) {
    const SexprNode* list = node.child(text, name);
    const SexprNode* atom = list ? list->argument() : nullptr;
    return atom ? atom->raw(text) : std::string_view();
}

// A file without lib_symbols gives an empty set, with which ReadPlacedSymbol skips its power
// check.
std::set<std::string, std::less<>> PowerSymbolNames(std::string_view text, const SexprNode& top) {
    const SexprNode* lib = top.child(text, "lib_symbols");
    return lib ? PowerSymbolNamesOf(text, *lib) : SexprNameSet{};
}

std::vector<SheetBlock> SubSheetBlocks(std::string_view text, const SexprNode& top) {
    std::vector<SheetBlock> out;
    for (const SexprNode& item : top.items()) {
        if (!item.isList(text, SexprOpened::Sheet, "sheet")) continue;
        SheetBlock sub = ReadSheetBlock(text, item);
        if (!sub.file.empty()) out.push_back(std::move(sub));
    }
    return out;
}

// The first uuid counts, but of repeated name or file properties the last one wins. These names
// are matched with their case.
SheetBlock ReadSheetBlock(std::string_view text, const SexprNode& sheet) {
    SheetBlock out;
    out.uuid = ListText(text, sheet, "uuid");
    for (const SexprNode& p : sheet.items()) {
        const SexprNode* name = nullptr;
        const SexprNode* value = nullptr;
        if (p.head(text) != "property" || !PropertyAtoms(text, p, name, value)) continue;
        const std::string n = DecodeSexprText(name->raw(text));
        if (n == "Sheetname" || n == "Sheet name")
            out.name = DecodeSexprText(value->raw(text));
        else if (n == "Sheetfile" || n == "Sheet file")
            out.file = DecodeSexprText(value->raw(text));
    }
    return out;
}

// `out` is meaningful only when this returns true: an early false can leave the uuid of the symbol
// read before.
bool ReadPlacedSymbol(std::string_view text, const SexprNode& symbol,
                      const std::set<std::string, std::less<>>& powerParts, PlacedSymbol& out) {
    if (symbol.head(text) != "symbol") return false;
    out.properties.clear();
    out.reference.clear();
    out.unit = 1;
    out.at = out.instances = nullptr;
    out.node = &symbol;
    const SexprNode *libId = nullptr, *libName = nullptr, *uuid = nullptr, *unit = nullptr;
    // One pass over the items; the first list of each kind counts, as for child().
    auto note = [](const SexprNode*& slot, const SexprNode& item) {
        if (!slot) slot = &item;
    };
    for (const SexprNode& item : symbol.items()) {
        const std::string_view head = item.head(text);
        if (head.empty()) continue;
        if (head == "property") {
            out.properties.emplace_back().list = &item;  // read below, unless a power symbol
        } else if (head == "lib_id") {
            note(libId, item);
        } else if (head == "lib_name") {
            note(libName, item);
        } else if (head == "uuid") {
            note(uuid, item);
        } else if (head == "unit") {
            note(unit, item);
        } else if (head == "at") {
            note(out.at, item);
        } else if (head == "instances") {
            note(out.instances, item);
        }
    }
    if (!libId) return false;
    // Into the strings' own memory, kept from one symbol to the next.
    auto decode = [&](const SexprNode* list, std::string& into) {
        // A missing list or argument decodes as empty text, which also clears what the last symbol
        // left in the string.
        const SexprNode* a = list ? list->argument() : nullptr;
        const std::string_view raw = a ? a->raw(text) : std::string_view{};
        if (IsPlainSexprText(raw))
            into.assign(raw);
        else
            into = DecodeSexprText(raw);
    };
    decode(libId, out.libId);
    if (!powerParts.empty()) {
        std::string name;
        if (libName) decode(libName, name);
        // With lib_name "R_1" and lib_id "Device:R", only "R_1" is looked up. This must come
        // before the properties are read, as a schematic parse may close a power symbol right
        // after its lib_id, without the lists that follow.
        if (powerParts.count(libName ? name : out.libId)) return false;
    }
    // The properties, in file order; one without a name and a value is left out.
    std::size_t kept = 0;
    // Compacts in place: `kept` never passes the entry being read, so no unread one is
    // overwritten. If the second of three has no value, the third moves to slot 1 and the size
    // becomes 2.
    for (SymbolProperty& prop : out.properties) {
        const SexprNode* name = nullptr;
        const SexprNode* value = nullptr;
        if (!PropertyAtoms(text, *prop.list, name, value)) continue;
        SymbolProperty& into = out.properties[kept++];
        into.list = prop.list;
        into.value = value;
        into.name = DecodeSexprText(name->raw(text));
        into.column = ColumnOf(into.name);
        // With several Reference properties, the last one in the file is kept.
        if (into.column == PropertyColumn::Reference)
            out.reference = DecodeSexprText(value->raw(text));
    }
    out.properties.resize(kept);
    decode(uuid, out.uuid);
    const SexprNode* unitAtom = unit ? unit->argument() : nullptr;
    out.unit = UnitNumber(unitAtom ? unitAtom->raw(text) : std::string_view{}, 1);
    // Tested last because the reference is known only now; an empty reference still gives a row.
    return !out.reference.starts_with('#');
}

// The first matching path in any project wins. One without a reference still matches and gives an
// empty reference.
std::optional<SymbolInstance> FindSymbolInstance(std::string_view text, const PlacedSymbol& symbol,
                                                 std::string_view sheetPath) {
    const SexprNode* instances = symbol.instances;
    if (!instances) return std::nullopt;
    for (const SexprNode& project : instances->items()) {
        if (project.head(text) != "project") continue;
        for (const SexprNode& path : project.items()) {
            const SexprNode* pathText = path.argument();
            if (path.head(text) != "path" || !pathText) continue;
            const std::string_view raw = pathText->raw(text);
            // Text without escapes is compared as it stands, so a string is built only for a path
            // that needs decoding.
            if (IsPlainSexprText(raw) ? raw != sheetPath : DecodeSexprText(raw) != sheetPath)
                continue;
            return SymbolInstance{ListText(text, path, "reference"),
                                  UnitNumber(ListAtom(text, path, "unit"), 1)};
        }
    }
    return std::nullopt;
}

}  // namespace zelvane
