#pragma once

#include <string>

#include "SavePlan.h"

namespace zelvane {

// The changes of `plan` as a unified diff: a "--- NAME" and a "+++ NAME" line, then hunks
// of changed lines with `context` unchanged lines around them, headed by the numbers of
// their first lines ("@@ -12,7 +12,8 @@"). Lines are cut at LF, as patch(1) reads them, and
// shown with every byte, a CR before the LF included, so that patch -p0 applies the diff
// to files with any line ends; a last line without LF is followed by a line "\ No newline
// at end of file". Changes that share such a line (a lone CR ends no line here) are shown
// together. Empty when the plan changes nothing.
std::string FormatUnifiedDiff(const FilePlan& plan, int context = 3);

}  // namespace zelvane
