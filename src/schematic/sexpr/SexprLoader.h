#pragma once

#include <string>

#include "Document.h"
#include "SexprReadAhead.h"
#include "UserPort.h"

namespace zelvane {

// The newest file format version the program knows (KiCad 10).
inline constexpr long kNewestSexprVersion = 20260306;

// Loads the .kicad_sch root `FN` and, depth first, every sub-sheet it refers to, as
// LoadSheet does for legacy files: one record per placed symbol (not a power symbol, no
// reference beginning with "#") and use of its file, named by the instance of that use.
// A root that is not a complete S-expression is refused before the open document is given
// up; a sub-sheet that is not leaves nothing of the hierarchy to edit.
//
// The files are read and parsed ahead on a second thread where the machine has one
// (SexprReadAhead); the second form takes the reader to use, or nullptr for none.
void LoadSexprSheet(Document& doc, UserPort& port, const std::string& FN);
void LoadSexprSheet(Document& doc, UserPort& port, const std::string& FN, SexprReadAhead* ahead);

}  // namespace zelvane
