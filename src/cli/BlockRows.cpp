/*
 * Lists the component blocks of a loaded hierarchy as table rows, one per file and block, each
 * numbered among the blocks of its file with the same reference.
 */
#include "BlockRows.h"

#include <map>
#include <set>
#include <utility>

namespace zelvane::cli {

std::string FileLabel(const std::string& fileName, const std::string& rootFile) {
    const std::size_t slash = rootFile.rfind('/');
    if (slash == std::string::npos) return fileName;
    // With the root a/r.sch the folder is "a/", slash included, so a/s/x.sch becomes s/x.sch and
    // ab/x.sch stays.
    const std::string_view folder(rootFile.data(), slash + 1);
    if (fileName.size() > folder.size() && fileName.starts_with(folder))
        return fileName.substr(folder.size());
    return fileName;
}

std::vector<BlockRow> BlockRows(Document& doc, const std::string& rootFile) {
    std::vector<BlockRow> rows;
    rows.reserve(doc.componentCount());
    std::set<std::pair<std::string, std::uint32_t>> seen;      // (file, block)
    std::map<std::pair<std::string, std::string>, int> units;  // (file, ref) -> blocks so far
    // Serials count records in the order the loader made them: the reading order.
    for (std::uint32_t serial = 0; serial < doc.componentCount(); ++serial) {
        TKComponent* c = doc.recordOf(serial);
        std::string file =
            FileLabel(c->Source ? c->Source->FileName : c->SheetName.str(), rootFile);
        // Skips a further read of a block before it is counted, so it raises no unit number: two
        // blocks R1 read twice give units 1 and 2.
        if (!seen.emplace(file, c->Block).second) continue;
        const int unit = ++units[{file, c->Reference.str()}];
        rows.push_back({std::move(file), c->Reference.str(), unit, c});
    }
    return rows;
}

}  // namespace zelvane::cli
