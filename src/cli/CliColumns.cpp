/*
 * Translates between the column names a user types or a table holds and the document's column ids,
 * and reads and writes cells by id. FindColumn() and ColumnName() must stay opposites: a named
 * field that clashes with a fixed or key name is both found and shown under its prefix.
 * FindOrAddColumn() may add a name to the document; the lookups leave it as it is.
 */
#include "CliColumns.h"

#include <array>

#include "Filter.h"
#include "Formats.h"
#include "GridRows.h"

namespace zelvane::cli {

namespace {

// The place in the array is the column id, so the order must follow the ids of the grid.
constexpr std::array<std::string_view, kGridColumns> kFixedNames = {
    "Sheet", "Ref", "Part", "Value", "Footprint", "Userfld"};

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
    return true;
}

// A named field called like a fixed column ("Part" is a common one) or like a key column of
// an exported table goes by its prefixed name, so that every column has a name of its own
// and every export imports again.
bool IsFixedName(std::string_view name) {
    for (std::string_view fixed : kFixedNames)
        if (SameName(fixed, name)) return true;
    for (std::string_view key : {kFileKey, kUnitKey, kIdKey})
        if (SameName(key, name)) return true;
    return false;
}

}  // namespace

std::optional<ColumnId> FindColumn(const Document& doc, std::string_view name) {
    if (name.starts_with(kNamedFieldPrefix)) {
        std::optional<std::uint32_t> index =
            doc.fieldNames().find(name.substr(kNamedFieldPrefix.size()));
        return index ? std::optional<ColumnId>(NamedColumn(*index)) : std::nullopt;
    }
    for (std::size_t i = 0; i < kFixedNames.size(); ++i)
        if (kFixedNames[i] == name) return static_cast<ColumnId>(i);
    // A field name must match exactly, while fixed names also match in any case below. "part"
    // therefore means the fixed column even where a field is called part, and Field:part means the
    // field.
    if (std::optional<std::uint32_t> index = doc.fieldNames().find(name);
        index && !IsFixedName(name))
        return NamedColumn(*index);
    for (std::size_t i = 0; i < kFixedNames.size(); ++i)
        if (SameName(kFixedNames[i], name)) return static_cast<ColumnId>(i);
    return std::nullopt;
}

std::optional<ColumnId> FindOrAddColumn(Document& doc, std::string_view name) {
    if (std::optional<ColumnId> c = FindColumn(doc, name)) return c;
    if (name.starts_with(kNamedFieldPrefix)) name.remove_prefix(kNamedFieldPrefix.size());
    // A name that cannot be stored is refused before anything is added.
    if (name.empty() || !CanStoreFieldName(name)) return std::nullopt;
    return NamedColumn(doc.fieldNames().add(name));
}

std::string ColumnName(const Document& doc, ColumnId column) {
    if (IsNamedColumn(column)) {
        const std::string& name = doc.fieldNames().name(NameIndexOf(column));
        return IsFixedName(name) ? std::string(kNamedFieldPrefix) + name : name;
    }
    return std::string(kFixedNames.at(static_cast<std::size_t>(column)));
}

std::vector<ColumnId> AllColumns(const Document& doc) {
    const FieldNames& names = doc.fieldNames();
    std::vector<ColumnId> all;
    all.reserve(kGridColumns + names.size());
    for (ColumnId c = 0; c < kGridColumns; ++c) all.push_back(c);
    // Named fields follow the fixed columns, in the order scanOrder() gives, not by their index.
    for (const std::string& name : names.scanOrder()) all.push_back(NamedColumn(*names.find(name)));
    return all;
}

// Works because the read-only columns have the lowest ids.
bool IsEditableColumn(ColumnId column) {
    return column >= kFirstEditableColumn;
}

std::string_view CellText(const TKComponent& c, ColumnId column) {
    return ColumnText(c, column);
}

void SetCellText(TKComponent& c, ColumnId column, const std::string& text) {
    SetColumnText(c, column, text);
}

}  // namespace zelvane::cli
