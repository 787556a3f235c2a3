#pragma once

#include <string>

#include "Document.h"
#include "FileReadAhead.h"
#include "UserPort.h"

namespace zelvane {

// Loads the legacy (.sch) root `FN` and, depth first, every sub-sheet it refers to, as
// LoadSheet describes: the files are read ahead on a second thread where the machine has
// one (FileReadAhead). The second form takes the files that `ahead` has read ahead of `FN`
// (nullptr: every file is read in turn).
void LoadLegacySheet(Document& doc, UserPort& port, const std::string& FN);
void LoadLegacySheet(Document& doc, UserPort& port, const std::string& FN, FileReadAhead* ahead);

}  // namespace zelvane
