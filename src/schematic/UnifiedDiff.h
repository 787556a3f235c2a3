#pragma once

#include <string>

#include "SavePlan.h"

namespace zelvane {

// The changes of `plan` as a unified diff: a "--- NAME" and a "+++ NAME" line, then hunks
// of changed lines with `context` unchanged lines around them, headed by the numbers of
// their first lines ("@@ -12,7 +12,8 @@"). Lines are shown without their line ends, each
// followed by LF; a last line without one is followed by "\ No newline at end of file".
// Empty when the plan changes nothing.
std::string FormatUnifiedDiff(const FilePlan& plan, int context = 3);

}  // namespace zelvane
