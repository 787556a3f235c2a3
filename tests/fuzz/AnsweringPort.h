#pragma once

#include <string>
#include <vector>

#include "UserPort.h"

namespace zelvane::fuzz {

// A UserPort that answers every message box with OK and remembers what it was told.
class AnsweringPort : public UserPort {
  public:
    void log(const std::string& line) override { logLines.push_back(line); }
    int message(const std::string& text, const std::string& /*title*/, int /*flags*/) override {
        boxes.push_back(text);
        return kAnswerOk;
    }
    std::string titleText() const override { return title; }
    void takeTitle(const std::string& t, const std::string& /*absolutePath*/) override {
        title = t;
    }
    bool unsaved() const override { return red; }
    void setUnsaved(bool r) override { red = r; }
    bool footprintsInvisible() const override { return fpInvisible; }

    std::vector<std::string> logLines;
    std::vector<std::string> boxes;
    std::string title = "-";
    bool red = false;
    bool fpInvisible = false;
};

}  // namespace zelvane::fuzz
