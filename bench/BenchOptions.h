#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace zelvane::bench {

// The options every benchmark program takes.
struct BenchOptions {
    std::vector<std::size_t> sizes;
    std::size_t perSheet = 200;
    int reps = 3;
    std::string dir;
};

// "10000,100000" as numbers.
std::vector<std::size_t> ParseSizes(const std::string& list);

// Reads `args` as pairs "--name value": --sizes, --per-sheet, --reps and --dir into `opt`,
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

// One table column per size: "N = 10000", ...
std::vector<std::string> SizeColumns(const std::vector<std::size_t>& sizes);

}  // namespace zelvane::bench
