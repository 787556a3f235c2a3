#include "ScaleRun.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "BulkEdit.h"
#include "ChildProcess.h"
#include "SchematicLoader.h"
#include "SchematicSaver.h"
#include "SortComponents.h"

namespace zelvane::bench {

namespace {

namespace fs = std::filesystem;

constexpr int kEnterRows = 100000;
constexpr const char* kEnterText = "Package_SO:SOIC-8_3.9x4.9mm_P1.27mm";
// Saves alternate between the two, so that every save changes every file (a save leaves
// alone a file whose bytes would not change).
constexpr const char* kSavedFootprints[2] = {"Package_DFN_QFN:QFN-32-1EP_5x5mm_P0.5mm",
                                             "Package_DFN_QFN:QFN-32-1EP_5x5mm_P0.4mm"};
constexpr std::array<const char*, 6> kColumnNames = {"Sheet", "Ref",       "Part",
                                                     "Value", "Footprint", "Userfld"};

std::string SortName(int sortMethod) {
    const bool descending = sortMethod > 10;
    return std::string(kColumnNames[static_cast<std::size_t>(sortMethod % 10 - 1)]) +
           (descending ? " ↓" : " ↑");
}

std::string WithSeparators(std::size_t n) {
    const std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::vector<std::string> Command(std::vector<std::string> head, const std::string& prefix,
                                 const std::vector<std::string>& names) {
    for (const std::string& n : names) head.push_back(prefix + n);
    return head;
}

}  // namespace

ScaleRun::ScaleRun(ScaleOptions options, ResultTable& table, std::size_t column)
    : options_(std::move(options)),
      table_(table),
      column_(column),
      hierarchyDir_(options_.workDir + "/hierarchy"),
      copyDir_(options_.workDir + "/copy"),
      startDir_(fs::current_path().string()) {}

ScaleRun::~ScaleRun() {
    std::error_code ignored;
    fs::current_path(startDir_, ignored);
    if (!options_.keep) fs::remove_all(options_.workDir, ignored);
}

void ScaleRun::run() {
    fs::remove_all(options_.workDir);
    fs::create_directories(options_.workDir);
    // The hierarchy, its copy and the backups of a save, with room to spare.
    const auto needed = static_cast<std::uintmax_t>(options_.shape.components) *
                        BytesPerComponent(options_.shape.format) * 4;
    if (fs::space(options_.workDir).available < needed)
        throw std::runtime_error("not enough free space under " + options_.workDir + " (" +
                                 ResultTable::mebibytes(static_cast<double>(needed)) + " needed)");
    generate();
    fs::current_path(hierarchyDir_);
    readFloor();
    freshProcessLoad();
    load();
    refresh();
    enter();
    save();
}

void ScaleRun::generate() {
    progress("writing the hierarchy");
    Stopwatch watch;
    generated_ = WriteHierarchy(options_.shape, hierarchyDir_);
    check(generated_.components == options_.shape.components, "generated component count");
    put("sheet files / sheet records",
        WithSeparators(generated_.files.size()) + " / " + WithSeparators(generated_.sheetRecords));
    put("size of the files", ResultTable::mebibytes(static_cast<double>(generated_.bytes)));
    put("writing the hierarchy (generator, for reference)", ResultTable::millis(watch.seconds()));
    // Written out before anything is timed: the kernel writing back the new files would
    // take a core from the timed runs.
    ::sync();
}

// The machine's own speed at reading the same files: the floor for a load.
void ScaleRun::readFloor() {
    progress("wc -l");
    const std::vector<std::string> wc = Command({"wc", "-l"}, "", generated_.files);
    RunChild(wc);  // brings the files into the page cache, where the loader will find them
    long faults = -1;
    wc_ = BestOf(
        options_.reps, [] {},
        [&] {
            const long f = RunChild(wc).minorFaults;
            faults = faults < 0 ? f : std::min(faults, f);
        });
    put("`wc -l` over all files (floor for a load)", ResultTable::millis(wc_));
    put("minor page faults of `wc -l`", ResultTable::count(faults));
    put("minor page faults of `wc -l` per 1,000 components",
        ResultTable::perThousand(static_cast<double>(faults), generated_.components));
}

// Loads in a process of its own, so that its peak resident set is the load's alone.
void ScaleRun::freshProcessLoad() {
    progress("load in a fresh process");
    const std::string self = SelfPath();
    std::istringstream idle(RunChild({self, "--idle"}, true).output);
    long idleKiB = 0;
    idle >> idleKiB;

    long peakKiB = 0, faults = -1;
    const Timing best = loadInChild({}, peakKiB, faults);
    const double peak = static_cast<double>(peakKiB) * 1024.0;
    put("load in a fresh process", ResultTable::millis(best));
    put("fresh-process load / `wc -l`", ResultTable::ratio(best, wc_), "≤ 3× at 1,000,000");

    // The same with glibc's heap on transparent huge pages: on a virtual machine where
    // every 4 KiB page fault is expensive this shows how much of the load is the first
    // touch of its memory.
    long hugeKiB = 0, hugeFaults = -1;
    const Timing huge = loadInChild({"GLIBC_TUNABLES=glibc.malloc.hugetlb=1"}, hugeKiB, hugeFaults);
    put("load in a fresh process, heap on huge pages (for comparison)", ResultTable::millis(huge));
    put("huge-page load / `wc -l`", ResultTable::ratio(huge, wc_));
    put("peak RSS of an idle process (for reference)",
        ResultTable::mebibytes(static_cast<double>(idleKiB) * 1024.0));
    put("peak RSS of a process after the load", ResultTable::mebibytes(peak));
    put("peak RSS / size of the files",
        ResultTable::ratio(peak / static_cast<double>(generated_.bytes)), "≤ 3×");
    const std::size_t n = generated_.components;
    put("peak RSS of a process after the load per 1,000 components",
        ResultTable::perThousand(static_cast<double>(peakKiB), n, "KiB"));
    put("minor page faults of the fresh-process load", ResultTable::count(faults));
    put("minor page faults of the fresh-process load per 1,000 components",
        ResultTable::perThousand(static_cast<double>(faults), n));
    put("minor page faults of the huge-page load (for comparison)", ResultTable::count(hugeFaults));
    pausedLoad();
}

// The same load after the machine has done nothing for a few seconds, as when someone opens
// a design. On a virtual machine that hands memory left free for a while back to its host
// (free page reporting), the first write to such memory costs far more than to memory that
// was freed a moment ago, which is what the runs back to back above get.
void ScaleRun::pausedLoad() {
    const int pause = options_.pauseSeconds;
    if (pause <= 0) return;
    progress("load in a fresh process after a pause");
    long peakKiB = 0, faults = -1;
    const Timing paused = loadInChild({}, peakKiB, faults, pause);
    const std::string label = "load in a fresh process after " + std::to_string(pause) + " s idle";
    put(label, ResultTable::millis(paused));
    put(label + " / `wc -l`", ResultTable::ratio(paused, wc_));
}

Timing ScaleRun::loadInChild(const std::vector<std::string>& env, long& peakKiB, long& faults,
                             int pauseSeconds) {
    Timing best;
    for (int i = 0; i < options_.reps; ++i) {
        if (pauseSeconds > 0) std::this_thread::sleep_for(std::chrono::seconds(pauseSeconds));
        const ChildRun child = RunChild({SelfPath(), "--load-only", generated_.root}, true, env);
        faults = faults < 0 ? child.minorFaults : std::min(faults, child.minorFaults);
        std::istringstream reply(child.output);
        double wall = 0, cpu = 0;
        std::size_t records = 0;
        long hwmKiB = 0;
        reply >> wall >> cpu >> records >> hwmKiB;
        check(records == generated_.components, "component count of the fresh-process load");
        best.take(wall, cpu);
        peakKiB = std::max(peakKiB, hwmKiB);
    }
    return best;
}

void ScaleRun::load() {
    progress("load");
    load_ = BestOf(
        options_.reps,
        [&] {
            doc_.reset();
            doc_ = std::make_unique<Document>();
            port_.beforeLoad();
        },
        [&] { LoadSheet(*doc_, port_, generated_.root); });
    check(port_.messages.empty(), "load without message boxes");
    check(doc_->componentCount() == generated_.components, "component records after load");
    check(doc_->sheetCount() == generated_.sheetRecords, "sheet records after load");
    check(port_.titleText() == "Scale test board", "title taken by the load");
    put("load: `LoadSheet` of the root, in process", ResultTable::millis(load_));
    put("load / `wc -l`", ResultTable::ratio(load_, wc_), "≤ 1.5× at 1,000,000");
}

std::string ScaleRun::refreshGrid(const FilterTexts& filters, int sortMethod) {
    return RefreshGrid(*doc_, grid_, filters, sortMethod);
}

void ScaleRun::refresh() {
    progress("RefreshGrid");
    const FilterTexts none{};
    refreshGrid(none, kDefaultSortMethod);

    struct FilterCase {
        const char* name;
        std::size_t column;
        const char* text;
    };
    const FilterCase cases[] = {{"no filter", 0, ""},
                                {"substring filter Footprint \"0603\"", 4, "0603"},
                                {"pattern filter Ref \"r#\"", 1, "r#"}};
    for (const FilterCase& fc : cases) {
        FilterTexts filters{};
        filters[fc.column] = fc.text;
        std::string caption;
        Timing t = BestOf(
            options_.reps, [] {}, [&] { caption = refreshGrid(filters, 2); });
        const std::size_t rows = static_cast<std::size_t>(grid_.dataRowCount());
        check(caption == std::to_string(rows) + " matching components.", "count caption");
        check(fc.text[0] != '\0' || rows == generated_.components, "every row without a filter");
        put(std::string("`RefreshGrid`, ") + fc.name + ", list already sorted",
            ResultTable::millis(t), "≤ 100 ms at 1,000,000");
        put(std::string("rows shown with ") + fc.name, WithSeparators(rows));
    }

    for (int code : {1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16}) {
        const int from = code == 2 ? 12 : 2;
        Timing t = BestOf(
            options_.reps, [&] { refreshGrid(none, from); }, [&] { refreshGrid(none, code); });
        checkSorted(code);
        const bool reversed = code == 2 || code == 12;
        put("`RefreshGrid`, sort " + SortName(code) + " from " + SortName(from) +
                (reversed ? " (reversed list)" : ""),
            ResultTable::millis(t), "n log n");
        if (code == 12) {
            // Constant from size to size when the sort is n log n; growing with n if not.
            const auto n = static_cast<double>(generated_.components);
            char perStep[32];
            std::snprintf(perStep, sizeof perStep, "%.1f ns", t.cpu * 1e9 / (n * std::log2(n)));
            put("reversed-list sort: processor time / (n · log₂ n)", perStep, "no growth like n");
        }
    }
    refreshGrid(none, kDefaultSortMethod);
}

void ScaleRun::enter() {
    progress("ENTER");
    const FilterTexts none{};
    const int rows = std::min(kEnterRows, grid_.dataRowCount());
    const CellRect footprints{4, 1, 4, rows};
    bool applied = false;
    auto enterStep = [&] { applied = ApplyEdit(*doc_, grid_, footprints, kEnterText, port_); };

    // The first lookup by reference after a load numbers the references, once per load.
    refreshGrid(none, 2);
    Stopwatch firstWatch;
    enterStep();
    Timing first;
    first.take(firstWatch.seconds(), firstWatch.cpuSeconds());

    // The first ENTER after a sort: the sort has moved records' contents.
    Timing afterSort = BestOf(
        options_.reps,
        [&] {
            refreshGrid(none, 12);
            refreshGrid(none, 2);
        },
        enterStep);
    check(applied && port_.unsaved(), "ENTER applied");
    check(grid_.cell(4, rows) == kEnterText, "ENTER wrote the last selected cell");
    const TKComponent* last = doc_->findComponent(grid_.cell(1, rows));
    check(last && last->Footpr == kEnterText && last->Modified, "ENTER wrote the record");

    // A further ENTER after a refresh that found the list in order.
    Timing again = BestOf(
        options_.reps, [&] { refreshGrid(none, 2); }, enterStep);
    const std::string label = "ENTER on min(N, 100,000) Footprint cells (`ApplyEdit`)";
    put(label + ", first after the load (one run)", ResultTable::millis(first), "≤ 50 ms");
    put(label + ", first after a sort", ResultTable::millis(afterSort), "≤ 50 ms");
    put(label + ", after a refresh without reordering", ResultTable::millis(again), "≤ 50 ms");
}

// The save against the machine's own speed at copying the same files with their data
// flushed (`cp`, then `sync` on the copies): the floor for a save that flushes its files.
// The two alternate, so that both meet the disk in the same state; the disk of a shared
// machine varies a lot from minute to minute.
void ScaleRun::save() {
    progress("save, cp + sync");
    std::vector<std::string> cp = Command({"cp", "--parents"}, "", generated_.files);
    cp.push_back(copyDir_);
    const std::vector<std::string> sync = Command({"sync"}, copyDir_ + "/", generated_.files);
    int saves = 0;
    auto modifyAll = [&] {
        const char* footprint = kSavedFootprints[saves++ % 2];
        doc_->forEachComponent([&](TKComponent& c) {
            c.Footpr = footprint;
            c.Modified = true;
        });
        port_.setUnsaved(true);
    };

    auto removeBackups = [&] {
        for (const std::string& f : generated_.files) fs::remove(f + ".zlvsav");
    };
    auto timedSave = [&](Timing& t) {
        modifyAll();
        ::sync();
        Stopwatch watch;
        SaveSchematics(*doc_, port_);
        t.take(watch.seconds(), watch.cpuSeconds());
    };

    Timing copySync, first, again;
    for (int i = 0; i < options_.reps; ++i) {
        fs::remove_all(copyDir_);
        fs::create_directories(copyDir_);
        ::sync();  // nothing else waits to be written while the copy is timed
        Stopwatch copyWatch;
        RunChild(cp);
        RunChild(sync);
        copySync.take(copyWatch.seconds(), copyWatch.cpuSeconds());

        removeBackups();
        timedSave(first);  // the first save of a hierarchy: no backup to replace
        timedSave(again);  // every later one replaces the backups the previous one left
    }
    fs::remove_all(copyDir_);
    check(port_.messages.empty(), "save without message boxes");
    check(!port_.unsaved() && port_.lastLog == "Modifications saved.", "save ran to its end");
    put("`cp` + `sync` of all files (floor for a save)", ResultTable::millis(copySync));
    put("save: `SaveSchematics`, every component modified, first save (no backups yet)",
        ResultTable::millis(first));
    put("first save / (`cp` + `sync`)", ResultTable::ratio(first, copySync), "≤ 2×");
    put("save again, every backup replaced", ResultTable::millis(again));
    put("later save / (`cp` + `sync`)", ResultTable::ratio(again, copySync), "≤ 2×");

    // What was saved loads again, with the new footprint on every component.
    doc_ = std::make_unique<Document>();
    port_.beforeLoad();
    LoadSheet(*doc_, port_, generated_.root);
    check(doc_->componentCount() == generated_.components, "component records after save");
    bool allSaved = true;
    const std::string last = kSavedFootprints[(saves - 1) % 2];
    doc_->forEachComponent([&](const TKComponent& c) { allSaved &= c.Footpr == last; });
    check(allSaved, "every saved footprint reads back");
}

void ScaleRun::checkSorted(int sortMethod) const {
    const bool descending = sortMethod > 10;
    const int column = sortMethod % 10;
    const TKComponent* prev = nullptr;
    bool sorted = true;
    doc_->forEachComponent([&](const TKComponent& c) {
        if (!c.Included) return;
        if (prev && (descending ? Compare(c, *prev, column) : Compare(*prev, c, column)))
            sorted = false;
        prev = &c;
    });
    check(sorted, "list in the order of " + SortName(sortMethod));
}

void ScaleRun::check(bool ok, const std::string& what) const {
    if (!ok)
        throw std::runtime_error("wrong result at " + WithSeparators(options_.shape.components) +
                                 " components: " + what);
}

void ScaleRun::put(const std::string& row, std::string figure, const std::string& target) {
    std::cerr << "  " << row << ": " << figure << '\n';
    table_.set(row, column_, std::move(figure), target);
}

void ScaleRun::progress(const std::string& what) const {
    std::cerr << "[" << WithSeparators(options_.shape.components) << "] " << what << '\n';
}

}  // namespace zelvane::bench
