// Speed of zelvane-cli at scale: on synthetic hierarchies, `list` to /dev/null against
// `wc -l` of the same files, and a `set` of every footprint against `cp` + `sync` of them.
// Each command runs as its own process, as a script would run it, so the figures include
// the load. Prints a Markdown table on standard output and progress on standard error.
//
//   zelvane_cli_bench [--sizes 10000,100000,200000] [--per-sheet 200] [--reps 3]
//                     [--format legacy|sexpr] [--dir /tmp/zelvane-cli-bench] [--cli PATH]

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "BenchOptions.h"
#include "ChildProcess.h"
#include "HierarchyShape.h"
#include "ResultTable.h"
#include "Stopwatch.h"

using namespace zelvane::bench;
namespace fs = std::filesystem;

namespace {

struct Options : BenchOptions {
    Options()
        : BenchOptions{{10000, 100000, 200000},
                       200,
                       3,
                       "/tmp/zelvane-cli-bench-" + std::to_string(::getpid())} {}
    std::string cli = ZELVANE_CLI_PATH;
};

std::vector<std::string> With(std::vector<std::string> head, const std::string& prefix,
                              const std::vector<std::string>& names) {
    for (const std::string& n : names) head.push_back(prefix + n);
    return head;
}

Timing Timed(const std::vector<std::string>& argv) {
    Stopwatch watch;
    RunChild(argv);
    Timing t;
    t.take(watch.seconds(), watch.cpuSeconds());
    return t;
}

// The texts of one column of `zelvane-cli list ROOT`, one per row (the header left out).
std::vector<std::string> ListColumn(const Options& opt, const std::string& root,
                                    const std::string& column) {
    std::istringstream lines(
        RunChild({opt.cli, "list", root, "-q", "--columns", column}, true).output);
    std::vector<std::string> texts;
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) texts.push_back(line);
    return texts;
}

void Measure(const Options& opt, std::size_t n, ResultTable& table, std::size_t column) {
    const std::string work = opt.dir + "/n" + std::to_string(n);
    const std::string hierarchy = work + "/hierarchy";
    const std::string copy = work + "/copy";
    fs::remove_all(work);
    std::cerr << "[" << n << "] writing the hierarchy\n";
    const GeneratedHierarchy g = WriteHierarchy(ShapeFor(opt, n), hierarchy);
    ::sync();  // no writeback of the new files during the timed runs
    fs::current_path(hierarchy);
    auto put = [&](const std::string& row, const std::string& figure,
                   const std::string& target = {}) {
        std::cerr << "  " << row << ": " << figure << '\n';
        table.set(row, column, figure, target);
    };

    const std::vector<std::string> wc = With({"wc", "-l"}, "", g.files);
    const std::vector<std::string> list = {opt.cli, "list", g.root, "-q"};
    RunChild(wc);  // into the page cache
    Timing wcT, listT;
    for (int i = 0; i < opt.reps; ++i) {
        Timing a = Timed(wc), b = Timed(list);
        wcT.take(a.wall, a.cpu);
        listT.take(b.wall, b.cpu);
    }
    if (ListColumn(opt, g.root, "Ref").size() != g.components)
        throw std::runtime_error("list printed a wrong number of rows");
    put("`wc -l` over all files (floor)", ResultTable::millis(wcT));
    put("`zelvane-cli list ROOT > /dev/null`", ResultTable::millis(listT));
    put("list / `wc -l`", ResultTable::ratio(listT, wcT), "≤ 3×");

    const std::vector<std::string> cp = [&] {
        std::vector<std::string> c = With({"cp", "--parents"}, "", g.files);
        c.push_back(copy);
        return c;
    }();
    const std::vector<std::string> sync = With({"sync"}, copy + "/", g.files);
    Timing copyT, setT;
    std::string fp;
    for (int i = 0; i < opt.reps; ++i) {
        fs::remove_all(copy);
        fs::create_directories(copy);
        ::sync();
        Stopwatch watch;
        RunChild(cp);
        RunChild(sync);
        copyT.take(watch.seconds(), watch.cpuSeconds());
        // Every footprint changes: the text alternates from run to run.
        fp = i % 2 ? "Package_SO:SOIC-8_3.9x4.9mm_P1.27mm" : "Package_DFN:QFN-32";
        ::sync();
        Timing s = Timed({opt.cli, "set", g.root, "-q", "--set", "Footprint=" + fp});
        setT.take(s.wall, s.cpu);
    }
    fs::remove_all(copy);
    // What the last set wrote reads back on every row.
    for (const std::string& footprint : ListColumn(opt, g.root, "Footprint"))
        if (footprint != fp) throw std::runtime_error("set left a footprint unchanged");
    put("`cp` + `sync` of all files (floor)", ResultTable::millis(copyT));
    put("`zelvane-cli set ROOT --set Footprint=…` (every component)", ResultTable::millis(setT));
    put("set / (`cp` + `sync`)", ResultTable::ratio(setT, copyT), "≤ 3×");
    fs::current_path(opt.dir);
    fs::remove_all(work);
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    const std::vector<std::string> args(argv + 1, argv + argc);
    const bool ok =
        ParseBenchOptions(args, opt, [&](const std::string& name, const std::string& value) {
            if (name != "--cli") return false;
            opt.cli = value;
            return true;
        });
    if (!ok) {
        std::cerr << "usage: zelvane_cli_bench [--sizes N,...] [--per-sheet K] [--reps R] "
                     "[--format legacy|sexpr] [--dir DIR] [--cli PATH]\n";
        return 2;
    }
    opt.cli = fs::absolute(opt.cli).string();
    ResultTable table(SizeColumns(opt.sizes));
    if (!MeasureEachSize(opt, "zelvane_cli_bench", [&](std::size_t n, std::size_t column) {
            Measure(opt, n, table, column);
        }))
        return 1;
    std::cout << "zelvane-cli on " << FilesCaption(opt) << "; best of " << opt.reps << " runs.\n\n";
    table.print(std::cout);
    return 0;
}
