/*
 * Turns command line words into BenchOptions and drives a measuring callback over the sizes they
 * name. Options are parsed and checked first; MeasureEachSize then calls back once per size, and
 * the callback can ask ShapeFor for the hierarchy to write. SizeColumns keeps the order of the
 * sizes, so its columns match the column numbers that MeasureEachSize passes.
 */
#include "BenchOptions.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <sstream>

namespace zelvane::bench {

// An empty list gives no sizes, which ParseBenchOptions refuses at its end, and a trailing comma
// adds no item.
std::vector<std::size_t> ParseSizes(const std::string& list) {
    std::vector<std::size_t> sizes;
    std::stringstream ss(list);
    for (std::string item; std::getline(ss, item, ',');) sizes.push_back(std::stoul(item));
    return sizes;
}

bool ParseBenchOptions(const std::vector<std::string>& args, BenchOptions& opt,
                       const std::function<bool(const std::string&, const std::string&)>& extra) {
    // An even count is what makes args[i + 1] below a valid index.
    if (args.size() % 2 != 0) return false;
    for (std::size_t i = 0; i < args.size(); i += 2) {
        const std::string& name = args[i];
        const std::string& value = args[i + 1];
        if (name == "--sizes") {
            opt.sizes = ParseSizes(value);
        } else if (name == "--per-sheet") {
            opt.perSheet = std::stoul(value);
        } else if (name == "--reps") {
            opt.reps = std::stoi(value);
        } else if (name == "--dir") {
            opt.dir = value;
        } else if (name == "--format") {
            const std::optional<HierarchyFormat> format = ParseHierarchyFormat(value);
            if (!format) return false;
            opt.format = *format;
        } else if (!extra || !extra(name, value)) {
            std::cerr << "unknown option " << name << '\n';
            return false;
        }
    }
    // ShapeFor divides by perSheet, so zero must not get past here.
    return !opt.sizes.empty() && opt.reps >= 1 && opt.perSheet > 0;
}

bool MeasureEachSize(const BenchOptions& opt, const char* program,
                     const std::function<void(std::size_t, std::size_t)>& measure) {
    bool ok = true;
    try {
        std::filesystem::create_directories(opt.dir);
        for (std::size_t i = 0; i < opt.sizes.size(); ++i) measure(opt.sizes[i], i);
    } catch (const std::exception& e) {
        std::cerr << program << ": " << e.what() << '\n';
        ok = false;
    }
    if (!ok) return false;
    std::error_code ignored;
    // The callback may leave the process inside opt.dir, so it steps out before the folder goes. A
    // failed run has returned already and keeps its files.
    std::filesystem::current_path("/", ignored);
    std::filesystem::remove_all(opt.dir, ignored);
    return true;
}

HierarchyShape ShapeFor(const BenchOptions& opt, std::size_t components) {
    HierarchyShape shape;
    shape.components = components;
    // With 200 per sheet, 10000 components give 50 files, and 400 give 3 rather than 2.
    shape.sheetFiles = std::max<std::size_t>(3, components / opt.perSheet);
    shape.format = opt.format;
    return shape;
}

std::string FilesCaption(const BenchOptions& opt) {
    return FormatCaption(opt.format) + " files of " + std::to_string(opt.perSheet) +
           " components each";
}

std::vector<std::string> SizeColumns(const std::vector<std::size_t>& sizes) {
    std::vector<std::string> columns;
    for (std::size_t n : sizes) columns.push_back("N = " + std::to_string(n));
    return columns;
}

}  // namespace zelvane::bench
