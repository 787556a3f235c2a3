#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "UserPort.h"

namespace zelvane::bench {

// Dialogs for a timed window: a run expects no box, so each one is kept (and answered Yes
// or OK) for the benchmark to report as a failure; the open dialog is cancelled.
class QuietDialogs : public Dialogs {
  public:
    int message(const std::string& text, const std::string& title, int /*flags*/) override {
        shown.push_back(title + ": " + text);
        return kAnswerYes;
    }
    void errorReport(const std::string& text) override { shown.push_back("error: " + text); }
    std::optional<std::string> chooseOpenFile() override { return std::nullopt; }
    std::optional<std::string> askText(const std::string& label,
                                       const std::string& title) override {
        shown.push_back(title + ": " + label);
        return std::nullopt;
    }

    std::vector<std::string> shown;
};

}  // namespace zelvane::bench
