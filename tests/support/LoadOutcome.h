#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Document.h"
#include "FakeUserPort.h"

namespace zelvane::test {

// Everything a load leaves: log lines, boxes, records (with their group's first content),
// and each sheet with its path and stamp. Two ways of loading that must agree compare these.
struct LoadOutcome {
    std::vector<std::string> logLines, boxes, records, sheets;
    friend bool operator==(const LoadOutcome&, const LoadOutcome&) = default;
};

// Runs `load` in `dir` with a port that expects the boxes `expectBoxes` names.
LoadOutcome LoadAndRecord(const std::filesystem::path& dir,
                          const std::function<void(FakeUserPort&)>& expectBoxes,
                          const std::function<void(Document&, FakeUserPort&)>& load);

// A hierarchy to load: its folder, its root, and the boxes its load shows.
struct TestHierarchy {
    std::filesystem::path dir;
    std::string root;
    std::function<void(FakeUserPort&)> boxes = [](FakeUserPort&) {};
};

}  // namespace zelvane::test
