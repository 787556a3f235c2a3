#pragma once

#include "Document.h"
#include "FileLayer.h"
#include "UserPort.h"

namespace zelvane {

// The save command: when the unsaved-changes indicator is on, rewrites every sheet file
// that holds a modified component, each file once, keeping the previous file as its
// backup (FileName + ".zlvsav"), then turns the indicator off and logs
// "Modifications saved.". A file-system failure throws IoError and leaves every file
// complete, the indicator on and nothing logged as saved.
void SaveSchematics(Document& doc, UserPort& port);

// The same through `fs`, which makes every file-system call.
void SaveSchematics(Document& doc, UserPort& port, FileLayer& fs);

}  // namespace zelvane
