#include "SexprSymbols.h"

#include "InstanceLines.h"

namespace zelvane {

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

PropertyColumn ColumnOf(std::string_view name) {
    if (SameIgnoringCase(name, "Reference")) return PropertyColumn::Reference;
    if (SameIgnoringCase(name, "Value")) return PropertyColumn::Value;
    if (SameIgnoringCase(name, "Footprint")) return PropertyColumn::Footprint;
    if (SameIgnoringCase(name, "Datasheet")) return PropertyColumn::Datasheet;
    return PropertyColumn::Named;
}

// `(property ["private"] "Name" "Value" …)`: the name's and the value's atoms.
bool PropertyAtoms(std::string_view text, const SexprNode& p, const SexprNode*& name,
                   const SexprNode*& value) {
    std::size_t i = 1;
    if (i < p.items.size() && !p.items[i].list && !p.items[i].quoted &&
        p.items[i].raw(text) == "private")
        ++i;
    if (i + 1 >= p.items.size() || p.items[i].list || p.items[i + 1].list) return false;
    name = &p.items[i];
    value = &p.items[i + 1];
    return true;
}

}  // namespace

std::string ListText(std::string_view text, const SexprNode& node, std::string_view name) {
    const SexprNode* list = node.child(text, name);
    if (!list || list->items.size() < 2 || list->items[1].list) return {};
    return DecodeSexprText(list->items[1].raw(text));
}

std::string_view ListAtom(std::string_view text, const SexprNode& node, std::string_view name) {
    const SexprNode* list = node.child(text, name);
    if (!list || list->items.size() < 2 || list->items[1].list) return {};
    return list->items[1].raw(text);
}

std::set<std::string> PowerSymbolNames(std::string_view text, const SexprNode& top) {
    std::set<std::string> out;
    const SexprNode* lib = top.child(text, "lib_symbols");
    if (!lib) return out;
    for (const SexprNode& s : lib->items) {
        if (s.head(text) != "symbol" || s.items.size() < 2 || s.items[1].list) continue;
        if (s.child(text, "power")) out.insert(DecodeSexprText(s.items[1].raw(text)));
    }
    return out;
}

SheetBlock ReadSheetBlock(std::string_view text, const SexprNode& sheet) {
    SheetBlock out;
    out.uuid = ListText(text, sheet, "uuid");
    for (const SexprNode& p : sheet.items) {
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

std::optional<PlacedSymbol> ReadPlacedSymbol(std::string_view text, const SexprNode& symbol,
                                             const std::set<std::string>& powerParts) {
    if (symbol.head(text) != "symbol" || !symbol.child(text, "lib_id")) return std::nullopt;
    PlacedSymbol out;
    out.libId = ListText(text, symbol, "lib_id");
    const std::string libName =
        symbol.child(text, "lib_name") ? ListText(text, symbol, "lib_name") : out.libId;
    if (powerParts.count(libName)) return std::nullopt;
    out.uuid = ListText(text, symbol, "uuid");
    out.unit = UnitNumber(ListAtom(text, symbol, "unit"), 1);
    out.at = symbol.child(text, "at");
    out.node = &symbol;
    for (const SexprNode& p : symbol.items) {
        SymbolProperty prop;
        const SexprNode* name = nullptr;
        if (p.head(text) != "property" || !PropertyAtoms(text, p, name, prop.value)) continue;
        prop.name = DecodeSexprText(name->raw(text));
        prop.column = ColumnOf(prop.name);
        prop.list = &p;
        if (prop.column == PropertyColumn::Reference)
            out.reference = DecodeSexprText(prop.value->raw(text));
        out.properties.push_back(std::move(prop));
    }
    if (out.reference.starts_with('#')) return std::nullopt;
    return out;
}

std::optional<SymbolInstance> FindSymbolInstance(std::string_view text, const SexprNode& symbol,
                                                 std::string_view sheetPath) {
    const SexprNode* instances = symbol.child(text, "instances");
    if (!instances) return std::nullopt;
    for (const SexprNode& project : instances->items) {
        if (project.head(text) != "project") continue;
        for (const SexprNode& path : project.items) {
            if (path.head(text) != "path" || path.items.size() < 2 || path.items[1].list) continue;
            if (DecodeSexprText(path.items[1].raw(text)) != sheetPath) continue;
            return SymbolInstance{ListText(text, path, "reference"),
                                  UnitNumber(ListAtom(text, path, "unit"), 1)};
        }
    }
    return std::nullopt;
}

}  // namespace zelvane
