#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "HierarchyShape.h"

namespace zelvane::bench {

// The options every benchmark program takes.
struct BenchOptions {
    std::vector<std::size_t> sizes;
    std::size_t perSheet = 200;
    int reps = 3;
    std::string dir;
    HierarchyFormat format = HierarchyFormat::Legacy;
};

// "10000,100000" as numbers.
std::vector<std::size_t> ParseSizes(const std::string& list);

// Reads `args` as pairs "--name value": --sizes, --per-sheet, --reps, --dir and --format
// (legacy or sexpr) into `opt`,
// any other pair through `extra`, which returns false for a name it does not know. False
// on an unknown name, a name without value, or values out of range (the caller prints its
// usage).
bool ParseBenchOptions(
    const std::vector<std::string>& args, BenchOptions& opt,
    const std::function<bool(const std::string&, const std::string&)>& extra = nullptr);

// Runs `measure(size, column)` for each size of `opt`, column numbers counting from 0, in
// the folder `opt.dir`, which is removed afterwards. Returns false after naming the failure
// on standard error as "PROGRAM: what" when a step throws.
bool MeasureEachSize(const BenchOptions& opt, const char* program,
                     const std::function<void(std::size_t, std::size_t)>& measure);

// The shape of the hierarchy of `components` in the files `opt` asks for: `opt.perSheet`
// components per file, at least 3 files.
HierarchyShape ShapeFor(const BenchOptions& opt, std::size_t components);

// What a table's caption says of the files: "legacy .sch files of 200 components each".
std::string FilesCaption(const BenchOptions& opt);

// One table column per size: "N = 10000", ...
std::vector<std::string> SizeColumns(const std::vector<std::size_t>& sizes);

}  // namespace zelvane::bench
