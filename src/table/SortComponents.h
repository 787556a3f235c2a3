#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "Columns.h"
#include "Document.h"

namespace zelvane {

// Sort codes: the column number (1 Sheet … 6 Userfld) for ascending order, plus 10 for
// descending order; named columns have codes of their own (Columns.h).
inline constexpr int kDefaultSortMethod = 2;

// The key of `c` in column 1..6 (Sheet, Ref, Part, Value, Footprint, Userfld), or of the
// column with the ColumnId `column` - 1.
std::string_view SortKey(const TKComponent& c, int column);

// The positions of `keys` in the order of column `id` (as Compare orders them); equal keys
// keep their order in both directions.
std::vector<std::size_t> SortedPositions(const std::vector<std::string_view>& keys, ColumnId id,
                                         bool descending);

// True when the key of `later` comes strictly before the key of `earlier` in the order of
// `column`: unsigned byte order, except Ref, whose shorter texts come first.
bool Compare(const TKComponent& earlier, const TKComponent& later, int column);

// Puts the included components of `doc` in the order of `sortMethod`, rearranging their
// contents among the list positions they hold; excluded components stay untouched and
// equal keys keep their previous order in both directions. O(n log n); a list already in
// order costs one pass.
void SortComponents(Document& doc, int sortMethod);

// The same for a caller that already holds the included records, in list order.
void SortComponents(Document& doc, const std::vector<PKComponent>& included, int sortMethod);

// The same with their keys too, each ColumnText(*included[i], SortOrderOf(sortMethod).column),
// gathered by the caller's own pass over the records (a pass over the records of a large
// hierarchy reads them from memory again).
void SortComponents(Document& doc, const std::vector<PKComponent>& included,
                    std::vector<std::string_view> keys, int sortMethod);

}  // namespace zelvane
