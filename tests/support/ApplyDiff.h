#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zelvane::test {

// The lines of `bytes` without their ends (LF, CR LF and a lone CR end a line).
std::vector<std::string> LineTexts(std::string_view bytes);

// Applies a unified diff to the lines of `old`, checking every context and removed line
// and the line numbers of every hunk; throws std::runtime_error where they disagree.
std::vector<std::string> ApplyUnifiedDiff(const std::vector<std::string>& old,
                                          std::string_view diff);

}  // namespace zelvane::test
