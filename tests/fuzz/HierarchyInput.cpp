/*
 * Turns one fuzz input into a folder of files that can refer to each other, and counts the lines
 * that could make loading them long. The scratch folder is emptied first, since creating a link
 * fails where its name is already taken.
 */
#include "HierarchyInput.h"

#include <filesystem>

#include "ScratchDir.h"

namespace zelvane::fuzz {

const std::vector<std::string> kFileNames = {
    "root.sch", "a.sch", "sub/b.sch", "c d.sch", "\xC3\xA9\xE9.sch", "e.sch",
};

std::vector<std::string> WriteHierarchy(std::string_view input) {
    ScratchDir& dir = ScratchDir::instance();
    dir.clear();
    std::vector<std::string> pieces;
    std::size_t at = 0;
    // Stops one short of the names, so the last piece takes the rest, further separators included,
    // and kFileNames[i] stays in range.
    while (pieces.size() + 1 < kFileNames.size()) {
        const std::size_t sep = input.find(kFileSeparator, at);
        if (sep == std::string_view::npos) break;
        pieces.emplace_back(input.substr(at, sep - at));
        at = sep + kFileSeparator.size();
    }
    pieces.emplace_back(input.substr(at));
    for (std::size_t i = 0; i < pieces.size(); ++i) dir.write(kFileNames[i], pieces[i]);

    std::filesystem::create_directory(dir.path() / "dir.sch");
    // A relative link target is resolved from the link's own folder.
    std::filesystem::create_symlink("a.sch", dir.path() / "link.sch");
    std::filesystem::create_symlink("nowhere.sch", dir.path() / "gone.sch");
    return pieces;
}

std::size_t SheetFileLines(std::string_view input) {
    std::size_t count = 0;
    for (std::size_t at = input.find("F1 \""); at != std::string_view::npos;
         at = input.find("F1 \"", at + 1))
        ++count;
    return count;
}

}  // namespace zelvane::fuzz
