#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "Document.h"
#include "FileLayer.h"
#include "SaveTargets.h"
#include "SheetCopy.h"
#include "SheetEditing.h"
#include "UserPort.h"

namespace zelvane {

// What a save would do to one sheet file: its content now, the content the save would
// write and the lines that differ. Computed in memory; nothing is written.
struct FilePlan {
    std::string fileName;  // as the sheet record names it (the name logged)
    std::string path;      // the file written: fileName, or the file its link leads to
    mode_t mode = 0;       // permission bits of the file now
    FileStamp stamp;       // the file as it was read for this plan
    FileIdentity id;
    FileText oldBytes;
    SheetCopy copy;              // the new bytes, the changed lines, blocks without a record
    bool changedOnDisk = false;  // not as the loader read it
    std::string cannotReplace;   // why a save may not replace the file (see ReadSheetFile)

    // A save rewrites the file only when its bytes change.
    bool rewrite() const { return !copy.changes.empty(); }
    std::string_view oldLine(const LineChange& c) const {
        return std::string_view(oldBytes).substr(c.oldAt, c.oldSize);
    }
    std::string_view newLine(const LineChange& c) const {
        return std::string_view(copy.bytes).substr(c.newAt, c.newSize);
    }
};

// "Cannot save NAME: REASON", one line for each plan whose file the save would rewrite but
// may not replace; empty when there is none.
std::string CannotSaveText(const std::vector<FilePlan>& plans);
std::string CannotSaveText(const FilePlan& plan);

// The plan for one file that a save visits: its new content from `editing`, shared (see
// SheetEditing) when `shared`. `names` names the document's named fields.
FilePlan PlanFile(const SaveTarget& target, SheetBytes now, const FieldNames& names,
                  bool footprintsInvisible, SheetEditing& editing, bool shared = false);

// The plans of every sheet file a save would visit now (those with a modified component),
// in the order the save visits them, whether or not their bytes change. The footprint
// check box is read from `port`; no message is shown and nothing is marked. Throws
// IoError when a file cannot be read or no longer exists.
std::vector<FilePlan> PlanSave(const Document& doc, UserPort& port, FileLayer& fs,
                               SheetEditing& editing);
// The same with a SheetEditing for every format (defined where the formats are put
// together).
std::vector<FilePlan> PlanSave(const Document& doc, UserPort& port, FileLayer& fs);
std::vector<FilePlan> PlanSave(const Document& doc, UserPort& port);

}  // namespace zelvane
