#pragma once

#include <array>
#include <string>

#include "Document.h"
#include "GridRows.h"

namespace zelvane {

// Filter texts in the order Sheet, Ref, Part, Value, Footprint, User.
using FilterTexts = std::array<std::string, kGridColumns>;

inline constexpr const char* kNoMatchCaption = "NO COMPONENT matches filter";

// Sets every component's Included mark from the six filters, sorts the list by
// `sortMethod` and rebuilds `grid`. Returns the caption of the count label.
std::string RefreshGrid(Document& doc, GridRows& grid, const FilterTexts& filters,
                        int sortMethod);

}  // namespace zelvane
