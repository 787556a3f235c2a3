#include "RefreshGrid.h"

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
    // are, so after it they are still the included ones in list order: the rows.
    std::vector<PKComponent> included;
    included.reserve(doc.componentCount());
    doc.forEachComponent([&](TKComponent& c) {
        bool passes = true;
        for (const auto& [id, filter] : active)
            if (filter.excludes(ColumnText(c, id))) passes = false;
        c.Included = passes;
        if (passes) included.push_back(&c);
    });
    SortComponents(doc, included, sortMethod);
    grid.rebuild(doc, std::move(included));

    int n = grid.dataRowCount();
    return n == 0 ? std::string(kNoMatchCaption) : std::to_string(n) + " matching components.";
}

}  // namespace zelvane
