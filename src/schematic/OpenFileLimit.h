#pragma once

namespace zelvane {

// Raises the process's limit of open files to its hard limit: a deep sheet hierarchy keeps
// one file open per level while it is read.
void RaiseOpenFileLimit();

}  // namespace zelvane
