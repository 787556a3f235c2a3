#pragma once

#include <optional>
#include <string>
#include <vector>

#include "CliColumns.h"
#include "Document.h"

namespace zelvane::cli {

struct ColumnFilter {
    ColumnId column;
    std::string pattern;
};

struct SortOrder {
    ColumnId column = kRefColumn;
    bool descending = false;
};

// The components the table would show with these filters after a click on the sort's
// arrow, in its order: filtered by the table's filter test, sorted by Ref first (as after
// opening) and then, stably, by `sort`, with the table's order of keys. Several filters on
// one column must all pass. The document's list is left in its order.
std::vector<const TKComponent*> SelectRows(Document& doc, const std::vector<ColumnFilter>& filters,
                                           const SortOrder& sort);

}  // namespace zelvane::cli
