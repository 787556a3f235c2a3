#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zelvane::fuzz {

// Splits a fuzz input into the files of a small hierarchy and writes them into the scratch
// folder: the pieces between lines "%%NEXT%%" become, in order, the files named by
// kFileNames (the first is the root). Beside them stand a folder "dir.sch", a link
// "link.sch" to "a.sch" and a dangling link "gone.sch", so sheet blocks can also name those.
inline constexpr std::string_view kFileSeparator = "%%NEXT%%\n";
extern const std::vector<std::string> kFileNames;

// Returns the pieces written, root first.
std::vector<std::string> WriteHierarchy(std::string_view input);

// Number of sheet file lines in `input`; each may read a whole subtree again, so inputs
// with many of them are passed over to keep every run short.
std::size_t SheetFileLines(std::string_view input);

}  // namespace zelvane::fuzz
