#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "Document.h"
#include "GridRows.h"

namespace zelvane {

// Filter texts in the order Sheet, Ref, Part, Value, Footprint, User.
using FilterTexts = std::array<std::string, kGridColumns>;
// Filter texts by column, the named columns' included; a column may come once.
using ColumnFilters = std::vector<std::pair<ColumnId, std::string>>;

inline constexpr const char* kNoMatchCaption = "NO COMPONENT matches filter";

// Sets every component's Included mark from the six filters, sorts the list by
// `sortMethod` and rebuilds `grid`. Returns the caption of the count label.
std::string RefreshGrid(Document& doc, GridRows& grid, const FilterTexts& filters, int sortMethod);

// The same with the filters of any columns: a component is included when it passes all.
std::string RefreshGrid(Document& doc, GridRows& grid, const ColumnFilters& filters,
                        int sortMethod);

}  // namespace zelvane
