#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FileBytes.h"

namespace zelvane {

// The folder part of a file name, with its final slash; "" for a bare name.
std::string DirectoryOf(const std::string& name);

// The file a sheet block's "F1" line names: what follows its opening quote, up to the
// last quote of the line.
std::string_view SheetLineFile(std::string_view line);

// The name under which the sub-sheet file `name` is opened, or nullopt when nothing exists
// under any. A relative name is looked up beside the root schematic first, as KiCad does,
// then beside `parentFile` (the file that refers to it), then relative to the working
// directory. `rootDir` is DirectoryOf(root file); without `parentFile` (the root itself)
// only the name as given is tried.
std::optional<std::string> FindSheetFile(const std::string& name, const std::string& rootDir,
                                         const std::string* parentFile);

// The files named by the sheet blocks of a whole schematic text, in order, as the loader
// meets them: `lines` are the text's lines the loader takes (IndexLines with
// kLoaderLineStarts), and the lines of component blocks are passed over.
std::vector<std::string> SubSheetFiles(std::string_view text, const std::vector<LineSpan>& lines);

}  // namespace zelvane
