#pragma once

#include <optional>
#include <string>

namespace zelvane {

// The folder part of a file name, with its final slash; "" for a bare name.
std::string DirectoryOf(const std::string& name);

// The name under which the sub-sheet file `name` is opened, or nullopt when nothing exists
// under any. A relative name is looked up beside the root schematic first, as KiCad does,
// then beside `parentFile` (the file that refers to it), then relative to the working
// directory. `rootDir` is DirectoryOf(root file); without `parentFile` (the root itself)
// only the name as given is tried.
std::optional<std::string> FindSheetFile(const std::string& name, const std::string& rootDir,
                                         const std::string* parentFile);

}  // namespace zelvane
