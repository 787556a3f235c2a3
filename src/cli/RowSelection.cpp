#include "RowSelection.h"

#include <algorithm>

#include "Filter.h"
#include "GridRows.h"
#include "RefreshGrid.h"
#include "SortComponents.h"

namespace zelvane::cli {

std::vector<const TKComponent*> SelectRows(Document& doc, const std::vector<ColumnFilter>& filters,
                                           const SortOrder& sort) {
    // The first filter of each fixed column goes to the table's refresh; further ones (and
    // columns the refresh does not know) are tested on its rows, which keeps their order.
    FilterTexts fixed{};
    std::vector<std::pair<ColumnId, CompiledFilter>> further;
    for (const ColumnFilter& f : filters) {
        const bool isFixed = f.column >= 0 && f.column < kGridColumns;
        if (isFixed && fixed[static_cast<std::size_t>(f.column)].empty())
            fixed[static_cast<std::size_t>(f.column)] = f.pattern;
        else if (!f.pattern.empty())
            further.emplace_back(f.column, CompiledFilter(f.pattern));
    }

    GridRows grid;
    RefreshGrid(doc, grid, fixed, kDefaultSortMethod);
    const int code = SortCode(sort.column, sort.descending);
    if (code != 0 && code != kDefaultSortMethod) RefreshGrid(doc, grid, fixed, code);

    std::vector<const TKComponent*> rows;
    rows.reserve(static_cast<std::size_t>(grid.dataRowCount()));
    for (int r = 1; r <= grid.dataRowCount(); ++r) {
        const TKComponent* c = grid.record(r);
        bool passes = true;
        for (const auto& [column, filter] : further)
            if (filter.excludes(CellText(*c, column))) passes = false;
        if (passes) rows.push_back(c);
    }
    if (code == 0) {
        // A column the table's sort does not know: the same byte-wise, stable order.
        std::stable_sort(rows.begin(), rows.end(), [&](const TKComponent* a, const TKComponent* b) {
            return sort.descending ? CellText(*b, sort.column) < CellText(*a, sort.column)
                                   : CellText(*a, sort.column) < CellText(*b, sort.column);
        });
    }
    return rows;
}

}  // namespace zelvane::cli
