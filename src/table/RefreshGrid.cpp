#include "RefreshGrid.h"

#include <vector>

#include "Filter.h"
#include "SortComponents.h"

namespace zelvane {

std::string RefreshGrid(Document& doc, GridRows& grid, const FilterTexts& filters,
                        int sortMethod) {
    std::vector<std::pair<int, CompiledFilter>> active;
    for (int col = 0; col < kGridColumns; ++col)
        if (!filters[static_cast<std::size_t>(col)].empty())
            active.emplace_back(col, CompiledFilter(filters[static_cast<std::size_t>(col)]));

    // The sort rearranges contents among these records and leaves the records where they
    // are, so after it they are still the included ones in list order: the rows.
    std::vector<PKComponent> included;
    included.reserve(doc.componentCount());
    doc.forEachComponent([&](TKComponent& c) {
        bool passes = true;
        for (const auto& [col, filter] : active)
            if (filter.excludes(ColumnText(c, col))) passes = false;
        c.Included = passes;
        if (passes) included.push_back(&c);
    });
    SortComponents(doc, included, sortMethod);
    grid.rebuild(doc, std::move(included));

    int n = grid.dataRowCount();
    return n == 0 ? std::string(kNoMatchCaption) : std::to_string(n) + " matching components.";
}

}  // namespace zelvane
