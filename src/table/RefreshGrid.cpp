#include "RefreshGrid.h"

#include <string_view>
#include <utility>
#include <vector>

#include "Filter.h"
#include "SortComponents.h"

namespace zelvane {

std::string RefreshGrid(Document& doc, GridRows& grid, const FilterTexts& filters, int sortMethod) {
    ColumnFilters byColumn;
    for (int col = 0; col < kGridColumns; ++col)
        byColumn.emplace_back(col, filters[static_cast<std::size_t>(col)]);
    return RefreshGrid(doc, grid, byColumn, sortMethod);
}

std::string RefreshGrid(Document& doc, GridRows& grid, const ColumnFilters& filters,
                        int sortMethod) {
    std::vector<std::pair<ColumnId, CompiledFilter>> active;
    for (const auto& [id, text] : filters)
        if (!text.empty()) active.emplace_back(id, CompiledFilter(text));

    // The sort rearranges contents among these records and leaves the records where they
    // are, so after it they are still the included ones in list order: the rows. Their
    // keys are taken in the same pass, while each record is in the cache.
    const ColumnId sortColumn = SortOrderOf(sortMethod).column;
    std::vector<PKComponent> included;
    std::vector<std::string_view> keys;
    included.reserve(doc.componentCount());
    keys.reserve(doc.componentCount());
    doc.forEachComponent([&](TKComponent& c) {
        bool passes = true;
        for (const auto& [id, filter] : active)
            if (filter.excludes(ColumnText(c, id))) passes = false;
        c.Included = passes;
        if (passes) {
            included.push_back(&c);
            keys.push_back(ColumnText(c, sortColumn));
        }
    });
    SortComponents(doc, included, std::move(keys), sortMethod);
    grid.rebuild(doc, std::move(included));

    int n = grid.dataRowCount();
    return n == 0 ? std::string(kNoMatchCaption) : std::to_string(n) + " matching components.";
}

}  // namespace zelvane
