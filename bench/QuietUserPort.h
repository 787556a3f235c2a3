#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "UserPort.h"

namespace zelvane::bench {

// A UserPort with no window: log lines are counted, message boxes are kept (a benchmark
// run expects none) and answered OK, the title and indicator are plain values.
class QuietUserPort : public UserPort {
  public:
    void log(const std::string& line) override {
        lastLog = line;
        ++logLines;
    }
    int message(const std::string& text, const std::string& title, int /*flags*/) override {
        messages.push_back(title + ": " + text);
        return kAnswerOk;
    }
    std::string titleText() const override { return title_; }
    void takeTitle(const std::string& title, const std::string& /*absolutePath*/) override {
        title_ = title;
        red_ = false;
    }
    bool unsaved() const override { return red_; }
    void setUnsaved(bool red) override { red_ = red; }
    bool footprintsInvisible() const override { return false; }

    // What the window does before a root load: the title reads "-" so the loader takes one.
    void beforeLoad() { title_ = std::string("-"); }

    std::vector<std::string> messages;
    std::string lastLog;
    std::size_t logLines = 0;

  private:
    std::string title_ = "-";
    bool red_ = false;
};

}  // namespace zelvane::bench
