#include "Corpus.h"

#include <fstream>

namespace zelvane::test {

std::vector<CorpusEntry> CorpusHierarchies() {
    const std::filesystem::path base(ZELVANE_CORPUS);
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

}  // namespace zelvane::test
