#pragma once

#include "Document.h"
#include "FileLayer.h"
#include "UserPort.h"

namespace zelvane {

inline constexpr const char* kBackupSuffix = ".zlvsav";
inline constexpr const char* kChangedOnDiskQuestion =
    "These files were changed on disk since they were loaded:\n";
inline constexpr const char* kChangedOnDiskAsk =
    "\nSave anyway? Your edits are then written into each file as it is now, and what it "
    "holds now becomes its backup.";

// The save command: when the unsaved-changes indicator is on, rewrites every sheet file
// that holds a modified component and whose bytes would change, each file once, keeping
// the previous file as its backup (FileName + ".zlvsav"), then turns the indicator off and
// logs "Modifications saved.".
//
// The save is one transaction: every new content is written to a temporary file and
// synced before the first file is swapped in, and the folders are synced after the
// swaps. When a file to rewrite was changed on disk since it was loaded, the user is
// asked first (No writes nothing). A file-system failure throws IoError: before the swaps
// it leaves every file and backup as it was; during them the text names the files saved
// and those not. Either way every file is complete, the indicator stays on and
// "Modifications saved." is not logged.
void SaveSchematics(Document& doc, UserPort& port);

// The same through `fs`, which makes every file-system call.
void SaveSchematics(Document& doc, UserPort& port, FileLayer& fs);

}  // namespace zelvane
