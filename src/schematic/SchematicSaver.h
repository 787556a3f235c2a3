#pragma once

#include <string>
#include <vector>

#include "Document.h"
#include "FileLayer.h"
#include "SheetEditing.h"
#include "UserPort.h"

namespace zelvane {

inline constexpr const char* kBackupSuffix = ".zlvsav";
inline constexpr const char* kChangedOnDiskQuestion =
    "These files were changed on disk since they were loaded:\n";
inline constexpr const char* kChangedAgainQuestion =
    "These files were changed on disk since the last question:\n";
inline constexpr const char* kChangedOnDiskAsk =
    "\nSave anyway? Your edits are then written into each file as it is now, and what it "
    "holds now becomes its backup.";
// Ends the report of a save that stopped before it replaced any file.
inline constexpr const char* kNothingSaved = "Nothing was saved.";

// How a save ended, when it did not throw.
struct SaveResult {
    // The question about files changed on disk was answered No: nothing was written.
    bool refused = false;
    std::vector<std::string> notWritten;  // then: the files the save would have rewritten
};

// The save command: when the unsaved-changes indicator is on, rewrites every sheet file
// that holds a modified component and whose bytes would change, each file once, keeping
// the previous file as its backup (FileName + ".zlvsav"), then turns the indicator off and
// logs "Modifications saved.".
//
// The save is one transaction: every new content is written to a temporary file and
// synced before the first file is swapped in, and the folders are synced after the
// swaps. When a file to rewrite was changed on disk since it was loaded, the user is
// asked first (No writes nothing); after Yes every file is read and planned again, and a
// file that changed since the question is asked about again. Only content computed from
// the bytes a file holds after the last answer is swapped in, and only when the file was
// not touched while that content was written. A file the user may not write, or one with
// further names (hard links), stops the save before anything is written. A file-system
// failure throws IoError: before the swaps it leaves every file and backup as it was and
// the text ends with "Nothing was saved."; during them the text names the files saved and
// those not. Either way every file is complete, the indicator stays on and "Modifications
// saved." is not logged.
SaveResult SaveSchematics(Document& doc, UserPort& port);

// The same through `fs`, which makes every file-system call.
SaveResult SaveSchematics(Document& doc, UserPort& port, FileLayer& fs);

// The same with the new contents from `editing`; the two above take a SheetEditing for
// every format (defined where the formats are put together).
SaveResult SaveSchematics(Document& doc, UserPort& port, FileLayer& fs, SheetEditing& editing);

}  // namespace zelvane
