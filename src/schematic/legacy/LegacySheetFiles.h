#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "LineIndexer.h"

namespace zelvane {

// The file a sheet block's "F1" line names: what follows its opening quote, up to the
// last quote of the line.
std::string_view SheetLineFile(std::string_view line);

// The files named by the sheet blocks of a whole schematic text, in order, as the loader
// meets them: `index` holds the text's lines the loader takes (IndexLines with
// kLoaderLineStarts). Blocks begin and end at lines that begin with '$', so only those are
// looked at, and the lines within sheet blocks.
std::vector<std::string> SubSheetFiles(std::string_view text, const LineIndex& index);

}  // namespace zelvane
