#pragma once

#include <string>
#include <string_view>

namespace zelvane::cli {

// A unified diff (3 lines of context) from `oldText` to `newText`, both labelled `name`;
// empty when the texts are equal. Lines are split after each LF and compared with their
// line ends. The alignment is greedy with a short look-ahead, which finds the edits a save
// makes (lines rebuilt in place, field lines added) exactly; for other changes the diff is
// still correct, if longer than needed.
std::string UnifiedDiff(std::string_view name, std::string_view oldText, std::string_view newText);

}  // namespace zelvane::cli
