#include "CliColumns.h"

#include <array>

#include "Filter.h"
#include "GridRows.h"

namespace zelvane::cli {

namespace {

constexpr std::array<std::string_view, kGridColumns> kFixedNames = {
    "Sheet", "Ref", "Part", "Value", "Footprint", "Userfld"};

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
    return true;
}

}  // namespace

std::optional<ColumnId> FindColumn(const Document& /*doc*/, std::string_view name) {
    for (std::size_t i = 0; i < kFixedNames.size(); ++i)
        if (SameName(kFixedNames[i], name)) return static_cast<ColumnId>(i);
    return std::nullopt;
}

std::string ColumnName(const Document& /*doc*/, ColumnId column) {
    return std::string(kFixedNames.at(static_cast<std::size_t>(column)));
}

std::vector<ColumnId> AllColumns(const Document& /*doc*/) {
    std::vector<ColumnId> all;
    for (ColumnId c = 0; c < kGridColumns; ++c) all.push_back(c);
    return all;
}

bool IsEditableColumn(ColumnId column) {
    return column >= kFirstEditableColumn;
}

std::string_view CellText(const TKComponent& c, ColumnId column) {
    return ColumnText(c, column);
}

void SetCellText(TKComponent& c, ColumnId column, const std::string& text) {
    ColumnText(c, column) = text;
}

int SortCode(ColumnId column, bool descending) {
    if (column < 0 || column >= kGridColumns) return 0;
    return column + 1 + (descending ? 10 : 0);
}

}  // namespace zelvane::cli
