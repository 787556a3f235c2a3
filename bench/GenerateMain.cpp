// Writes one synthetic hierarchy, for profiling a single step by hand:
//   zelvane_generate DIR COMPONENTS SHEET_FILES [SEED]
// then, for example:
//   cd DIR && valgrind --tool=callgrind zelvane_bench --load-only root.sch

#include <iostream>
#include <string>

#include "HierarchyGenerator.h"

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5) {
        std::cerr << "usage: zelvane_generate DIR COMPONENTS SHEET_FILES [SEED]\n";
        return 2;
    }
    zelvane::bench::HierarchyShape shape;
    shape.components = std::stoul(argv[2]);
    shape.sheetFiles = std::stoul(argv[3]);
    if (argc == 5) shape.seed = std::stoull(argv[4]);
    auto made = zelvane::bench::HierarchyGenerator(shape).write(argv[1]);
    std::cout << made.files.size() << " files, " << made.bytes << " bytes, " << made.components
              << " component records, " << made.sheetRecords << " sheet records, root " << argv[1]
              << "/" << made.root << '\n';
    return 0;
}
