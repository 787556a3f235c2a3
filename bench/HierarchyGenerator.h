#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "HierarchyShape.h"

namespace zelvane::bench {

// Writes a synthetic legacy schematic hierarchy shaped like the files KiCad writes: a root
// with nested sub-sheets (each file refers to up to four children), one leaf file that a
// second sheet block in the root refers to as well, multi-unit parts, power symbols, field
// lines with realistic texts and flags, wires, junctions, labels and notes, LF line ends.
// The same shape always gives the same bytes.
//
// `components` counts records as a load makes them: every unit is one, and the components of
// the repeated file count once per sheet block that refers to it.
class HierarchyGenerator {
  public:
    // A kind of part, drawn by weight: its reference prefix, symbol, units and texts.
    struct PartKind {
        const char* prefix;
        const char* symbol;
        int units;
        int weight;
        std::vector<const char*> values;
        std::vector<const char*> footprints;
    };

    // A sheet block: the file it leads to, and whether it is the second block for that file.
    struct SheetRef {
        std::size_t file = 0;
        bool second = false;
    };
    // What one file holds: its share of the records and its sheet blocks.
    struct Quota {
        std::size_t records = 0;
        std::vector<SheetRef> children;  // in the order of their blocks
    };

    explicit HierarchyGenerator(HierarchyShape shape);

    // Shares the records of `shape` out over its files, index 0 the root: file k > 0 is the
    // child of file (k - 1) / 4, and the last file is also the root's last child.
    static std::vector<Quota> Plan(const HierarchyShape& shape);
    // The kinds of part, and the kind that `pick` (in [0, TotalWeight())) draws when its
    // units must fit in `room` records (the first kind when they do not).
    static const std::vector<PartKind>& Kinds();
    static int TotalWeight();
    static const PartKind& KindFor(std::uint64_t pick, std::size_t room);
    // The name of file `index` (0: the root) with this extension, relative to the folder.
    static std::string FileName(std::size_t index, const char* extension);

    // Writes the files into `folder` (created when missing). Sub-sheet file names are
    // relative to that folder, as KiCad writes them: load with it as the working directory.
    GeneratedHierarchy write(const std::string& folder);

  private:
    std::string fileName(std::size_t index) const;
    std::string sheetFile(std::size_t index, const Quota& quota, bool repeated);

    void header(std::string& out, std::size_t index);
    void sheetBlock(std::string& out, const SheetRef& ref);
    // A kind of part whose units fit in `room` records.
    const PartKind& pickKind(std::size_t room);
    // Writes one part (all its units); returns the number of records it gives.
    std::size_t part(std::string& out, std::size_t room, bool repeated);
    void powerSymbol(std::string& out);
    void graphics(std::string& out);

    std::uint64_t draw(std::uint64_t n) { return rng_() % n; }
    bool chance(int percent) { return draw(100) < static_cast<std::uint64_t>(percent); }
    std::string coord();
    std::string timestamp();
    std::string reference(const std::string& prefix);

    HierarchyShape shape_;
    std::mt19937_64 rng_;
    std::vector<std::pair<std::string, std::size_t>> counters_;  // next number per prefix
    std::size_t powerNumber_ = 1;
    std::size_t flagNumber_ = 1;
    GeneratedHierarchy result_;
};

}  // namespace zelvane::bench
