#include "RowSelection.h"

#include <cstddef>
#include <string_view>

#include "Filter.h"
#include "SortComponents.h"

namespace zelvane::cli {

namespace {

// Stable sort of `rows` by one column in the table's order of keys. The table reaches the
// same order by moving record contents; a command only needs the order, so it sorts
// pointers and leaves the document as loaded.
void SortRows(std::vector<const TKComponent*>& rows, const SortOrder& sort) {
    std::vector<std::string_view> keys;
    keys.reserve(rows.size());
    for (const TKComponent* c : rows) keys.push_back(CellText(*c, sort.column));
    const std::vector<std::size_t> order = SortedPositions(keys, sort.column, sort.descending);
    std::vector<const TKComponent*> sorted;
    sorted.reserve(rows.size());
    for (std::size_t pos : order) sorted.push_back(rows[pos]);
    rows.swap(sorted);
}

}  // namespace

std::vector<const TKComponent*> SelectRows(Document& doc, const std::vector<ColumnFilter>& filters,
                                           const SortOrder& sort) {
    std::vector<std::pair<ColumnId, CompiledFilter>> compiled;
    for (const ColumnFilter& f : filters)
        if (!f.pattern.empty()) compiled.emplace_back(f.column, CompiledFilter(f.pattern));

    std::vector<const TKComponent*> rows;
    rows.reserve(doc.componentCount());
    doc.forEachComponent([&](const TKComponent& c) {
        for (const auto& [column, filter] : compiled)
            if (filter.excludes(CellText(c, column))) return;
        rows.push_back(&c);
    });
    SortRows(rows, SortOrder{});
    if (sort.column != kRefColumn || sort.descending) SortRows(rows, sort);
    return rows;
}

}  // namespace zelvane::cli
