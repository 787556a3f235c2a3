#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelvane::bench {

// The file format of a generated hierarchy.
enum class HierarchyFormat {
    Legacy,  // KiCad 5 .sch, by HierarchyGenerator
    Sexpr,   // KiCad 9 .kicad_sch, by SexprHierarchyGenerator
};

// What to generate.
struct HierarchyShape {
    std::size_t components = 1000;  // component records a load yields (one per unit)
    std::size_t sheetFiles = 4;     // files, the root included
    std::uint64_t seed = 1;
    HierarchyFormat format = HierarchyFormat::Legacy;
};

// What was written.
struct GeneratedHierarchy {
    std::string root;                 // the root file, relative to the folder
    std::vector<std::string> files;   // every file once, relative to the folder, root first
    std::uint64_t bytes = 0;          // their total size
    std::size_t components = 0;       // component records a load of the root yields
    std::size_t sheetRecords = 0;     // sheet records a load of the root yields
    std::size_t powerSymbols = 0;     // blocks of power symbols and flags, which a load skips
    std::size_t multiUnitBlocks = 0;  // blocks of parts drawn with several units
    std::string repeatedFile;         // the file that two sheet blocks refer to, if any
};

// "legacy" or "sexpr" as a format; none for any other name.
std::optional<HierarchyFormat> ParseHierarchyFormat(const std::string& name);

// The format as a table caption names it: "legacy .sch" or ".kicad_sch (KiCad 9)".
std::string FormatCaption(HierarchyFormat format);

// Writes the hierarchy `shape` asks for, in its format, into `folder`.
GeneratedHierarchy WriteHierarchy(const HierarchyShape& shape, const std::string& folder);

// About how many bytes each component takes in the files of `format` (power symbols,
// wires and labels included), to check free space before a run.
std::uint64_t BytesPerComponent(HierarchyFormat format);

}  // namespace zelvane::bench
