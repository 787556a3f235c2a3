#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zelvane::test {

// The lines of `bytes` without their ends (LF, CR LF and a lone CR end a line).
std::vector<std::string> LineTexts(std::string_view bytes);

// Applies a unified diff to `old` as patch(1) does: lines end at LF only and keep every
// other byte, and "\ No newline at end of file" takes the LF off the line before it. Checks
// every context and removed line and the line numbers of every hunk; throws
// std::runtime_error where they disagree.
std::string ApplyUnifiedDiff(std::string_view old, std::string_view diff);

}  // namespace zelvane::test
