#pragma once

#include <string>

#include "Document.h"
#include "UserPort.h"

namespace zelvane::cli {

// The unified diff of every file that saving `doc` now would change, computed by running
// the saver against a file layer that reads the real files and keeps what it would write in
// memory: nothing on disk changes, no backup is made. Messages of the saver reach `port`;
// its log lines do not. File-system failures throw IoError as a save would.
std::string DryRunDiff(Document& doc, UserPort& port);

}  // namespace zelvane::cli
