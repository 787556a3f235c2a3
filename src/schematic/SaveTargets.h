#pragma once

#include <sys/types.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "ByteBlock.h"
#include "Document.h"
#include "FileIdentity.h"
#include "FileLayer.h"
#include "FileStamp.h"
#include "SheetCopy.h"

namespace zelvane {

// Records by the path of a KiCad 6 root's symbol_instances entry that names them.
using OldInstanceUses = std::unordered_map<std::string, std::vector<const TKComponent*>>;

// A sheet file that a save visits, once per file whatever names lead to it.
struct SaveTarget {
    std::string fileName;         // as the first sheet record in list order names it
    std::vector<PKSheet> sheets;  // every sheet record made for the file
    BlockLookup blocks;           // the records its blocks take their texts from
    // The root of a .kicad_sch hierarchy only: the records that a KiCad 6 root's
    // symbol_instances name (InRootList), by the path under which it lists their uses
    // ("/<sheet uuid>/…/<symbol uuid>"); several where symbols share a uuid.
    OldInstanceUses oldInstances;
};

// The files that hold a component marked modified (or belong to a sheet marked
// modified), in sheet list order. Throws IoError naming every such file that no longer
// exists.
std::vector<SaveTarget> FindSaveTargets(const Document& doc, FileLayer& fs);

// A sheet file's content now.
struct SheetBytes {
    std::string path;  // the file read: the name, or the file a symbolic link leads to
    FileText bytes;
    mode_t mode = 0;  // its permission bits
    FileStamp stamp;
    FileIdentity id;  // the file read
    // Why a save must not replace the file, or empty: the user may not write it, or it has
    // further names (hard links), which would keep the old content after a save.
    std::string cannotReplace;
};

// Reads a whole sheet file, following a symbolic link to the file it leads to, and finds
// out whether a save may replace it. Throws IoError when it cannot be read or is not a
// regular file.
SheetBytes ReadSheetFile(FileLayer& fs, const std::string& fileName);
// The same, into `buffer`'s memory (a reader of many files gives back each file's bytes for
// the next, so that the pages stay mapped and are not cleared again).
SheetBytes ReadSheetFile(FileLayer& fs, const std::string& fileName, FileText buffer);

// True when the file is not as the loader read it (each time it read it).
bool ChangedSinceLoad(const SaveTarget& target, const SheetBytes& now);

}  // namespace zelvane
