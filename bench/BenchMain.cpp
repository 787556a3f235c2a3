// Speed at scale: writes synthetic hierarchies of 10,000, 100,000 and 1,000,000 components
// and times load, table refresh, the ENTER step and save against the machine's own `wc -l`
// and `cp` + `sync` on the same files. Prints a Markdown table on standard output and
// progress on standard error.
//
//   zelvane_bench [--sizes 10000,100000,1000000] [--per-sheet 200] [--seed 1] [--reps 3]
//                 [--format legacy|sexpr] [--dir /tmp/zelvane-bench] [--keep]
//
// Internal modes, for the child process that measures memory:
//   zelvane_bench --load-only ROOT   loads ROOT and prints its wall and processor seconds,
//                                    the component records and the peak resident KiB
//   zelvane_bench --idle             prints the peak resident KiB of an idle process

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "BenchOptions.h"
#include "ProcessMemory.h"
#include "QuietUserPort.h"
#include "ResultTable.h"
#include "ScaleRun.h"
#include "SchematicLoader.h"
#include "Stopwatch.h"

using namespace zelvane;
using namespace zelvane::bench;

namespace {

struct Options {
    std::vector<std::size_t> sizes = {10000, 100000, 1000000};
    std::size_t perSheet = 200;
    std::uint64_t seed = 1;
    HierarchyFormat format = HierarchyFormat::Legacy;
    int reps = 3;
    int pause = 6;  // seconds before each run of the load after a pause; 0: none
    std::string dir = "/tmp/zelvane-bench-" + std::to_string(::getpid());
    bool keep = false;
};

int LoadOnly(const std::string& root) {
    Document doc;
    QuietUserPort port;
    Stopwatch watch;
    LoadSheet(doc, port, root);
    const double wall = watch.seconds();
    const double cpu = watch.cpuSeconds();
    if (!port.messages.empty()) {
        std::cerr << port.messages.front() << '\n';
        return 1;
    }
    std::printf("%.6f %.6f %zu %ld\n", wall, cpu, doc.componentCount(), PeakResidentKiB());
    return 0;
}

std::string CpuModel() {
    std::ifstream in("/proc/cpuinfo");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
    return "unknown CPU";
}

void PrintMachine(std::ostream& os, const Options& opt) {
    struct utsname u {};
    ::uname(&u);
    os << "Machine: " << CpuModel() << ", " << ::sysconf(_SC_NPROCESSORS_ONLN) << " cores, "
       << u.sysname << ' ' << u.release << ". " << FormatCaption(opt.format) << " files under "
       << opt.dir << ", " << opt.perSheet << " components per sheet file, seed " << opt.seed
       << ", best of " << opt.reps << " runs.\n\n";
}

int Usage() {
    std::cerr << "usage: zelvane_bench [--sizes N,N,...] [--per-sheet K] [--seed S] [--reps R]"
                 " [--pause SECONDS] [--format legacy|sexpr] [--dir DIR] [--keep]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "--load-only") return LoadOnly(args[1]);
    if (args.size() == 1 && args[0] == "--idle") {
        std::printf("%ld\n", PeakResidentKiB());
        return 0;
    }

    Options opt;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--keep") {
            opt.keep = true;
        } else if (!hasValue) {
            return Usage();
        } else if (a == "--sizes") {
            opt.sizes = ParseSizes(args[++i]);
        } else if (a == "--per-sheet") {
            opt.perSheet = std::stoul(args[++i]);
        } else if (a == "--seed") {
            opt.seed = std::stoull(args[++i]);
        } else if (a == "--reps") {
            opt.reps = std::stoi(args[++i]);
        } else if (a == "--pause") {
            opt.pause = std::stoi(args[++i]);
        } else if (a == "--dir") {
            opt.dir = args[++i];
        } else if (a == "--format") {
            const std::optional<HierarchyFormat> format = ParseHierarchyFormat(args[++i]);
            if (!format) return Usage();
            opt.format = *format;
        } else {
            return Usage();
        }
    }
    if (opt.sizes.empty() || opt.perSheet == 0 || opt.reps < 1 || opt.pause < 0) return Usage();

    std::vector<std::string> columns;
    for (std::size_t n : opt.sizes) columns.push_back("N = " + std::to_string(n));
    ResultTable table(columns);
    try {
        for (std::size_t i = 0; i < opt.sizes.size(); ++i) {
            ScaleOptions so;
            so.shape.components = opt.sizes[i];
            so.shape.sheetFiles = std::max<std::size_t>(3, opt.sizes[i] / opt.perSheet);
            so.shape.seed = opt.seed;
            so.shape.format = opt.format;
            so.reps = opt.reps;
            so.pauseSeconds = opt.pause;
            so.workDir = opt.dir + "/n" + std::to_string(opt.sizes[i]);
            so.keep = opt.keep;
            ScaleRun(so, table, i).run();
        }
    } catch (const std::exception& e) {
        std::cerr << "zelvane_bench: " << e.what() << '\n';
        return 1;
    }
    if (!opt.keep) {
        std::error_code ignored;
        std::filesystem::remove_all(opt.dir, ignored);
    }
    PrintMachine(std::cout, opt);
    table.print(std::cout);
    return 0;
}
