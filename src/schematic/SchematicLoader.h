#pragma once

#include <string>

#include "Document.h"
#include "UserPort.h"

namespace zelvane {

inline constexpr const char* kRootSheetName = "<root>";
inline constexpr const char* kLoaderTitle = "Zelvane: error reading sheet";

// Loads the root schematic `FN` and, depth first, every sub-sheet it refers to.
//
// When nothing exists under `FN` the user is told and nothing changes. Otherwise both
// lists of `doc` are emptied and refilled. Messages, log lines and the title go through
// `port`. A file-system failure while an existing file is opened or read throws IoError;
// the records read until then stay in the lists.
//
// The files are read ahead on a second thread where the machine has one.
void LoadSheet(Document& doc, UserPort& port, const std::string& FN);

}  // namespace zelvane
