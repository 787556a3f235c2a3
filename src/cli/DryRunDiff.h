#pragma once

#include <string>

#include "Document.h"
#include "UserPort.h"

namespace zelvane::cli {

// The unified diff of every file that saving `doc` now would change, computed by the
// saver's own planning step (the bytes a save would write): nothing on disk changes, no
// backup is made. The saver's warnings reach `port`, and so do the files it would refuse to
// replace. File-system failures throw IoError as a save would.
std::string DryRunDiff(Document& doc, UserPort& port);

}  // namespace zelvane::cli
