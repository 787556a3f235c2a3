#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "HierarchyGenerator.h"
#include "HierarchyShape.h"
#include "SexprLayout.h"
#include "SexprLibrary.h"

namespace zelvane::bench {

// Writes a synthetic .kicad_sch hierarchy laid out as KiCad 9 writes it (one list per line,
// tab indentation, LF line ends), with the mix of HierarchyGenerator: the same files and
// nesting, the same kinds of part drawn by the same weights, multi-unit parts (each unit a
// placed symbol of its own under one reference), power symbols and flags (a `(power)` library
// symbol, which a load skips), the five mandatory properties and at times an MPN, wires,
// junctions, no-connects, labels and notes. Every placed symbol carries its references per
// sheet use in `(instances …)`: the repeated leaf file has two paths per symbol, each with a
// reference of its own. The same shape always gives the same bytes.
class SexprHierarchyGenerator {
  public:
    explicit SexprHierarchyGenerator(HierarchyShape shape);

    // Writes the files into `folder` (created when missing); load with it as the working
    // directory, as for HierarchyGenerator.
    GeneratedHierarchy write(const std::string& folder);

  private:
    using PartKind = HierarchyGenerator::PartKind;
    using Quota = HierarchyGenerator::Quota;
    using SheetRef = HierarchyGenerator::SheetRef;

    // The items of one file by kind, since KiCad writes them grouped by kind.
    struct FileItems {
        std::string texts, junctions, noConnects, wires, labels, globalLabels, symbols, sheets;
        std::map<std::string, LibraryPart> library;  // by lib_id, in KiCad's order
    };

    std::string fileName(std::size_t index) const;
    std::string sheetFile(std::size_t index, const Quota& quota);
    // The file's text: header, library copies, then the items kind by kind.
    std::string assemble(bool root, const std::string& fileUuid, const FileItems& items) const;
    void header(std::string& out, const std::string& fileUuid) const;
    void sheetBlock(FileItems& items, std::size_t parent, const SheetRef& ref);
    // Writes one part (all its units); returns the number of records it gives per use.
    std::size_t part(FileItems& items, std::size_t file, std::size_t room);
    void powerSymbol(FileItems& items, std::size_t file);
    void placedHead(SexprLayout& out, const std::string& libId, const std::string& at, int unit,
                    bool autoplaced);
    void pins(SexprLayout& out, int first, int count);
    // `(instances …)` with one path per use of `file`, each with its reference from `refs`.
    void instances(SexprLayout& out, std::size_t file, const std::vector<std::string>& refs,
                   int unit) const;
    void graphics(FileItems& items);

    std::uint64_t draw(std::uint64_t n) { return rng_() % n; }
    bool chance(int percent) { return draw(100) < static_cast<std::uint64_t>(percent); }
    // A point in hundredths of a millimetre, and as "X Y" in millimetres, moved by (dx, dy).
    struct Point {
        long x = 0, y = 0;
    };
    Point point();
    static std::string Text(Point p, long dx = 0, long dy = 0);
    std::string coord() { return Text(point()); }
    std::string uuid();
    std::string reference(const std::string& prefix);
    // One reference per use of `file`, in the order of its uses.
    std::vector<std::string> references(std::size_t file, const std::string& prefix);

    HierarchyShape shape_;
    std::mt19937_64 rng_;
    std::vector<std::pair<std::string, std::size_t>> counters_;  // next number per prefix
    std::vector<std::vector<std::string>> usePaths_;  // per file, the sheet path of each use
    std::size_t page_ = 1;
    GeneratedHierarchy result_;
};

}  // namespace zelvane::bench
