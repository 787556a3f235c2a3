// Writes one synthetic hierarchy, for profiling a single step by hand:
//   zelvane_generate DIR COMPONENTS SHEET_FILES [SEED [legacy|sexpr]]
// then, for example:
//   cd DIR && valgrind --tool=callgrind zelvane_bench --load-only root.sch
// (root.kicad_sch for the sexpr format).

#include <iostream>
#include <string>

#include "HierarchyShape.h"

int main(int argc, char** argv) {
    const auto format = argc == 6 ? zelvane::bench::ParseHierarchyFormat(argv[5])
                                  : zelvane::bench::HierarchyFormat::Legacy;
    if (argc < 4 || argc > 6 || !format) {
        std::cerr << "usage: zelvane_generate DIR COMPONENTS SHEET_FILES [SEED [legacy|sexpr]]\n";
        return 2;
    }
    zelvane::bench::HierarchyShape shape;
    shape.components = std::stoul(argv[2]);
    shape.sheetFiles = std::stoul(argv[3]);
    if (argc >= 5) shape.seed = std::stoull(argv[4]);
    shape.format = *format;
    auto made = zelvane::bench::WriteHierarchy(shape, argv[1]);
    std::cout << made.files.size() << " files, " << made.bytes << " bytes, " << made.components
              << " component records, " << made.sheetRecords << " sheet records, root " << argv[1]
              << "/" << made.root << '\n';
    return 0;
}
