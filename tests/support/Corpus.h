#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zelvane::test {

// One hierarchy of the shared corpus of real schematics: its folder and root file name.
struct CorpusEntry {
    std::filesystem::path folder;
    std::string root;
};

// The hierarchies listed in the corpus's ROOTS.tsv (those under other-headers/ begin with
// dated or Version 4 headers); empty when the corpus is absent.
std::vector<CorpusEntry> CorpusHierarchies();

// The .kicad_sch hierarchies listed in the S-expression corpus's ROOTS.tsv (KiCad 6 to 9);
// empty when that corpus is absent.
std::vector<CorpusEntry> SexprCorpusHierarchies();

}  // namespace zelvane::test
