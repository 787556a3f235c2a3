/*
 * Resolves a sheet's file name to one that exists, trying the possible folders in order and
 * stopping at the first hit.
 */
#include "SheetFiles.h"

#include "FileIdentity.h"

namespace zelvane {

std::string DirectoryOf(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    if (slash == std::string::npos) return {};
    return name.substr(0, slash + 1);
}

std::optional<std::string> FindSheetFile(const std::string& name, const std::string& rootDir,
                                         const std::string* parentFile) {
    if (parentFile && !name.empty() && name.front() != '/') {
        for (const std::string& dir : {rootDir, DirectoryOf(*parentFile)}) {
            // A bare root or parent name gives an empty folder, which would only repeat the plain
            // name tried last.
            if (dir.empty()) continue;
            std::string beside = dir + name;
            if (FileExists(beside)) return beside;
        }
    }
    if (FileExists(name)) return name;
    return std::nullopt;
}

}  // namespace zelvane
