/*
 * Turns the ROOTS.tsv list in each of two base folders into pairs of folder and root file. Both
 * readers skip lines with too few columns and do not check that the listed paths exist.
 */
#include "Corpus.h"

#include <fstream>

namespace zelvane::test {

std::vector<CorpusEntry> CorpusHierarchies() {
    const std::filesystem::path base(ZELVANE_CORPUS);
    // If the list cannot be opened, the first getline fails and the result stays empty.
    std::ifstream list(base / "ROOTS.tsv");
    std::vector<CorpusEntry> out;
    std::string line;
    while (std::getline(list, line)) {
        if (line.empty() || line.front() == '#') continue;
        const auto tab = line.find('\t');
        if (tab == std::string::npos) continue;
        const std::string folder = line.substr(0, tab);
        out.push_back({base / folder, line.substr(tab + 1)});
    }
    return out;
}

// Its ROOTS.tsv has a title line and tab-separated columns: the folder first, the root file
// in the fifth.
std::vector<CorpusEntry> SexprCorpusHierarchies() {
    const std::filesystem::path base(ZELVANE_CORPUS_SEXPR);
    std::ifstream list(base / "ROOTS.tsv");
    std::vector<CorpusEntry> out;
    std::string line;
    for (bool title = true; std::getline(list, line); title = false) {
        if (title || line.empty()) continue;
        std::vector<std::string> cells;
        for (std::size_t at = 0;;) {
            const std::size_t tab = line.find('\t', at);
            // For the last cell tab is npos, and substr cuts the oversized count at the end of the
            // line.
            cells.push_back(line.substr(at, tab - at));
            if (tab == std::string::npos) break;
            at = tab + 1;
        }
        if (cells.size() >= 5) out.push_back({base / cells[0], cells[4]});
    }
    return out;
}

}  // namespace zelvane::test
