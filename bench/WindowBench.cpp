// What the user waits for in the real main window, on Qt's offscreen platform: the start of
// the program to the filled table with its count label, a click on each sort arrow to the
// re-sorted table, and the refresh timer's tick after a filter change to the refreshed
// table. Each start is a process of its own, next to `wc -l` over the same files and the
// same program started without a file (the empty table); the three alternate, so that all
// meet the machine in the same state. Prints a Markdown table on standard output.
//
//   zelvane_window_bench [--sizes 200000,1000000] [--per-sheet 200] [--reps 3]
//                        [--format legacy|sexpr] [--dir DIR]
//
// Internal mode, the timed window itself (see WindowProbe.h):
//   zelvane_window_bench --probe SPAWN_NS ROWS [ROOT]

#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BenchOptions.h"
#include "ChildProcess.h"
#include "HierarchyShape.h"
#include "ResultTable.h"
#include "Stopwatch.h"
#include "WindowProbe.h"

using namespace zelvane::bench;
namespace fs = std::filesystem;

namespace {

struct Options : BenchOptions {
    Options()
        : BenchOptions{{200000, 1000000},
                       200,
                       3,
                       "/tmp/zelvane-window-bench-" + std::to_string(::getpid())} {}
};

const std::array<const char*, 6> kColumnNames = {"Sheet", "Ref",       "Part",
                                                 "Value", "Footprint", "Userfld"};

std::string SortName(int tag) {
    return std::string(kColumnNames[static_cast<std::size_t>(tag % 10 - 1)]) +
           (tag > 10 ? " ↓" : " ↑");
}

// What one probe process reported.
struct ProbeRun {
    Timing start;
    std::size_t rows = 0;
    long faults = 0;   // minor page faults up to the start's paint
    long peakKiB = 0;  // the peak resident set then
    std::vector<std::pair<int, Timing>> sorts;
    std::vector<std::pair<std::string, Timing>> filters;
};

ProbeRun Probe(std::size_t rows, const std::string& root) {
    std::vector<std::string> argv = {SelfPath(), "--probe", std::to_string(MonotonicNs()),
                                     std::to_string(rows)};
    if (!root.empty()) argv.push_back(root);
    std::istringstream out(RunChild(argv, true, {"QT_QPA_PLATFORM=offscreen"}).output);
    ProbeRun run;
    for (std::string kind; out >> kind;) {
        double wall = 0, cpu = 0;
        if (kind == "start") {
            out >> wall >> cpu >> run.rows;
            run.start.take(wall, cpu);
        } else if (kind == "memory") {
            out >> run.faults >> run.peakKiB;
        } else if (kind == "sort") {
            int tag = 0;
            out >> tag >> wall >> cpu;
            run.sorts.emplace_back(tag, Timing{wall, cpu});
        } else if (kind == "filter") {
            std::string name;
            std::size_t shown = 0;
            out >> name >> wall >> cpu >> shown;
            run.filters.emplace_back(name, Timing{wall, cpu});
        } else {
            throw std::runtime_error("unexpected probe output: " + kind);
        }
    }
    return run;
}

// The fewest page faults and the largest peak of a process's runs.
struct Footprint {
    long faults = -1;
    long peakKiB = 0;
    void take(long f, long kib) {
        faults = faults < 0 ? f : std::min(faults, f);
        peakKiB = std::max(peakKiB, kib);
    }
};

Timing Minus(const Timing& a, const Timing& b) {
    return Timing{a.wall - b.wall, a.cpu - b.cpu};
}

void Measure(const Options& opt, std::size_t n, ResultTable& table, std::size_t column) {
    const std::string work = opt.dir + "/n" + std::to_string(n);
    fs::remove_all(work);
    std::cerr << "[" << n << "] writing the hierarchy\n";
    const GeneratedHierarchy g = WriteHierarchy(ShapeFor(opt, n), work);
    ::sync();  // no writeback of the new files during the timed runs
    fs::current_path(work);
    auto put = [&](const std::string& row, const std::string& figure,
                   const std::string& target = {}) {
        std::cerr << "  " << row << ": " << figure << '\n';
        table.set(row, column, figure, target);
    };

    std::vector<std::string> wc = {"wc", "-l"};
    wc.insert(wc.end(), g.files.begin(), g.files.end());
    RunChild(wc);  // into the page cache
    Timing wcT, emptyT, fullT;
    Footprint wcMem, emptyMem, fullMem;
    std::map<int, Timing> sorts;
    std::map<std::string, Timing> filters;
    std::vector<int> sortOrder;
    for (int i = 0; i < opt.reps; ++i) {
        std::cerr << "[" << n << "] run " << i + 1 << " of " << opt.reps << '\n';
        Stopwatch watch;
        wcMem.take(RunChild(wc).minorFaults, 0);
        wcT.take(watch.seconds(), watch.cpuSeconds());
        const ProbeRun empty = Probe(0, "");
        emptyT.take(empty.start.wall, empty.start.cpu);
        emptyMem.take(empty.faults, empty.peakKiB);
        const ProbeRun full = Probe(g.components, g.root);
        fullT.take(full.start.wall, full.start.cpu);
        fullMem.take(full.faults, full.peakKiB);
        for (const auto& [tag, t] : full.sorts) {
            if (!sorts.count(tag)) sortOrder.push_back(tag);
            sorts[tag].take(t.wall, t.cpu);
        }
        for (const auto& [name, t] : full.filters) filters[name].take(t.wall, t.cpu);
    }
    put("`wc -l` over all files (floor)", ResultTable::millis(wcT));
    put("window start to the empty table (no file)", ResultTable::millis(emptyT));
    put("window start to the filled table with its count label", ResultTable::millis(fullT));
    put("(filled − empty start) / `wc -l`", ResultTable::ratio(Minus(fullT, emptyT), wcT),
        "≤ 5× at 200,000");
    put("minor page faults of `wc -l`", ResultTable::count(wcMem.faults));
    put("minor page faults of `wc -l` per 1,000 components",
        ResultTable::perThousand(static_cast<double>(wcMem.faults), n));
    put("minor page faults of the empty start (for reference)",
        ResultTable::count(emptyMem.faults));
    put("minor page faults of the start to the filled table", ResultTable::count(fullMem.faults));
    put("minor page faults of the start to the filled table per 1,000 components",
        ResultTable::perThousand(static_cast<double>(fullMem.faults), n));
    put("peak RSS of the empty start (for reference)",
        ResultTable::mebibytes(static_cast<double>(emptyMem.peakKiB) * 1024.0));
    put("peak RSS at the filled table",
        ResultTable::mebibytes(static_cast<double>(fullMem.peakKiB) * 1024.0));
    put("peak RSS at the filled table per 1,000 components",
        ResultTable::perThousand(static_cast<double>(fullMem.peakKiB), n, "KiB"));
    Timing slowest{0, 0};
    for (int tag : sortOrder) {
        const Timing& t = sorts[tag];
        put("click on sort " + SortName(tag) + " to the re-sorted table", ResultTable::millis(t),
            "≤ 150 ms at 200,000");
        slowest = Timing{std::max(slowest.wall, t.wall), std::max(slowest.cpu, t.cpu)};
    }
    put("slowest sort click", ResultTable::millis(slowest), "≤ 150 ms at 200,000");
    put("filter Footprint \"0603\": timer tick to the refreshed table",
        ResultTable::millis(filters["footprint-0603"]), "≤ 50 ms at 200,000");
    put("filter cleared: timer tick to the refreshed table (every row)",
        ResultTable::millis(filters["cleared"]), "≤ 50 ms at 200,000");
    fs::current_path(opt.dir);
    fs::remove_all(work);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 3 && args[0] == "--probe")
        return RunWindowProbe(argc, argv, std::stoll(args[1]), args.size() > 3 ? args[3] : "",
                              std::stoul(args[2]));
    Options opt;
    if (!ParseBenchOptions(args, opt)) {
        std::cerr << "usage: zelvane_window_bench [--sizes N,...] [--per-sheet K] [--reps R] "
                     "[--format legacy|sexpr] [--dir DIR]\n";
        return 2;
    }
    ResultTable table(SizeColumns(opt.sizes));
    if (!MeasureEachSize(opt, "zelvane_window_bench", [&](std::size_t n, std::size_t column) {
            Measure(opt, n, table, column);
        }))
        return 1;
    std::cout << "The real main window on Qt's offscreen platform; " << FilesCaption(opt)
              << "; best of " << opt.reps << " runs.\n\n";
    table.print(std::cout);
    return 0;
}
