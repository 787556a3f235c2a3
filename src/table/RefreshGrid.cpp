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

    doc.forEachComponent([&](TKComponent& c) {
        bool included = true;
        for (const auto& [col, filter] : active)
            if (filter.excludes(ColumnText(c, col))) included = false;
        c.Included = included;
    });
    SortComponents(doc, sortMethod);
    grid.rebuild(doc);

    int n = grid.dataRowCount();
    return n == 0 ? std::string(kNoMatchCaption) : std::to_string(n) + " matching components.";
}

}  // namespace zelvane
