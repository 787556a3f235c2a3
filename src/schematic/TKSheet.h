#pragma once

#include <string>

#include "FileStamp.h"

namespace zelvane {

// One record per schematic file that the loader opened.
struct TKSheet {
    TKSheet* ps = nullptr;  // next record in the sheet list
    std::string SheetName;  // "<root>", or the name from the sheet block that led here
    std::string FileName;   // the name exactly as the file was opened
    // The path of this use of the file: the time stamps of the sheet blocks from the root
    // down, each followed by a slash ("/" for the root, "/5C8A1B2C/" below it).
    std::string Path;
    bool Modified = false;  // holds a modified component; set by the saver's first pass
    FileStamp Loaded;       // the file as the loader read it, to notice a later change
};
using PKSheet = TKSheet*;

}  // namespace zelvane
