#pragma once

#include <string>
#include <vector>

#include "Document.h"

namespace zelvane::cli {

// One component block of one sheet file: the row of an exported table.
struct BlockRow {
    std::string file;     // the sheet file, relative to the root file's folder when inside it
    std::string ref;      // the reference read from the block
    int unit = 1;         // 1 for the first block of the file with this reference, 2 for the next
    TKComponent* record;  // a record read from the block (the first read of its file)
};

// The blocks of the loaded hierarchy in reading order: files as first read, root first, and
// blocks in file order. A file that several sheet blocks refer to gives its blocks once; the
// other reads' records share the blocks' edit groups.
std::vector<BlockRow> BlockRows(Document& doc, const std::string& rootFile);

// The name by which the rows name the file `fileName` of a hierarchy whose root is
// `rootFile`: without the root file's folder where it starts with that folder.
std::string FileLabel(const std::string& fileName, const std::string& rootFile);

}  // namespace zelvane::cli
