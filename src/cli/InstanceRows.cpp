/*
 * Walks the document's records by serial number and gives each a file label and an instance id.
 * The rows keep plain pointers into the document, so it must outlive them.
 */
#include "InstanceRows.h"

#include <utility>

namespace zelvane::cli {

std::string FileLabel(const std::string& fileName, const std::string& rootFile) {
    const std::size_t slash = rootFile.rfind('/');
    if (slash == std::string::npos) return fileName;
    const std::string_view folder(rootFile.data(), slash + 1);
    // The size test is strict, so a name equal to the folder itself is kept and does not become
    // empty. With root "a/b/top.sch", "a/b/sub/x.sch" gives "sub/x.sch".
    if (fileName.size() > folder.size() && fileName.starts_with(folder))
        return fileName.substr(folder.size());
    return fileName;
}

std::vector<InstanceRow> InstanceRows(Document& doc, const std::string& rootFile) {
    std::vector<InstanceRow> rows;
    rows.reserve(doc.componentCount());
    // Serials count records in the order the loader made them: the reading order.
    for (std::uint32_t serial = 0; serial < doc.componentCount(); ++serial) {
        TKComponent* c = doc.recordOf(serial);
        std::string file =
            FileLabel(c->Source ? c->Source->FileName : c->SheetName.str(), rootFile);
        rows.push_back({std::move(file), InstanceId(*c), c});
    }
    return rows;
}

}  // namespace zelvane::cli
