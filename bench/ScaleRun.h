#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Document.h"
#include "GridRows.h"
#include "HierarchyShape.h"
#include "QuietUserPort.h"
#include "RefreshGrid.h"
#include "ResultTable.h"
#include "Stopwatch.h"

namespace zelvane::bench {

struct ScaleOptions {
    HierarchyShape shape;
    int reps = 3;
    // Seconds of nothing before each run of the load after a pause (0: not measured).
    int pauseSeconds = 6;
    std::string workDir;  // the hierarchy and its copy go below it
    bool keep = false;    // leave the files in place afterwards
};

// Measures one problem size, from writing the hierarchy to saving every file, and writes
// each figure into one column of the table. Every step also checks its result, so a run
// that finishes has timed correct work; a wrong result throws std::runtime_error.
class ScaleRun {
  public:
    ScaleRun(ScaleOptions options, ResultTable& table, std::size_t column);
    ~ScaleRun();
    ScaleRun(const ScaleRun&) = delete;
    ScaleRun& operator=(const ScaleRun&) = delete;

    void run();

  private:
    void generate();
    void readFloor();
    void freshProcessLoad();
    void load();
    // Best times of loads in processes of their own with `env` added; the largest peak and
    // the fewest minor page faults.
    Timing loadInChild(const std::vector<std::string>& env, long& peakKiB, long& faults,
                       int pauseSeconds = 0);
    void pausedLoad();
    void refresh();
    void enter();
    void save();

    std::string refreshGrid(const FilterTexts& filters, int sortMethod);
    void checkSorted(int sortMethod) const;
    void check(bool ok, const std::string& what) const;
    void put(const std::string& row, std::string figure, const std::string& target = {});
    void progress(const std::string& what) const;

    ScaleOptions options_;
    ResultTable& table_;
    std::size_t column_;
    std::string hierarchyDir_;
    std::string copyDir_;
    std::string startDir_;

    GeneratedHierarchy generated_;
    QuietUserPort port_;
    std::unique_ptr<Document> doc_;
    GridRows grid_;
    Timing wc_;
    Timing load_;
};

}  // namespace zelvane::bench
