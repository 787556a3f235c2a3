#pragma once

#include <string>
#include <vector>

#include "Document.h"

namespace zelvane::cli {

// One placed component as KiCad knows it (one use of one component block): the row of an
// exported table.
struct InstanceRow {
    std::string file;     // the sheet file, relative to the root file's folder when inside it
    std::string id;       // InstanceId: the sheet use's path and the block's time stamp
    TKComponent* record;  // the record of this use; its Reference and Unit are KiCad's
};

// Every record of the loaded hierarchy in reading order: files as read, root first, and
// blocks in file order; a file that several sheet blocks refer to gives its blocks once for
// each of them.
std::vector<InstanceRow> InstanceRows(Document& doc, const std::string& rootFile);

// The name by which the rows name the file `fileName` of a hierarchy whose root is
// `rootFile`: without the root file's folder where it starts with that folder.
std::string FileLabel(const std::string& fileName, const std::string& rootFile);

}  // namespace zelvane::cli
