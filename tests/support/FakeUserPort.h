#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "UserPort.h"

namespace zelvane::test {

// A UserPort that records what the core says and answers message boxes from a script.
// Any message box that was not expected fails the running test.
class FakeUserPort : public UserPort {
  public:
    struct Box {
        std::string text;
        std::string title;
        int flags = 0;
        int answer = kAnswerOk;
    };

    // Expects the next message box to be exactly this one, and answers it; `meanwhile`
    // runs while the box is shown (another program at work).
    void expect(std::string text, std::string title, int flags, int answer = kAnswerOk,
                std::function<void()> meanwhile = {});
    // Expects a message box whose text starts with `prefix`.
    void expectPrefix(std::string prefix, std::string title, int flags, int answer = kAnswerOk);
    // True when every expected box has been shown; failures are reported at destruction.
    bool allShown() const { return expected_.empty(); }
    ~FakeUserPort() override;

    void log(const std::string& line) override { logLines.push_back(line); }
    int message(const std::string& text, const std::string& title, int flags) override;
    std::string titleText() const override { return title; }
    void takeTitle(const std::string& t, const std::string& absolutePath) override;
    bool unsaved() const override { return red; }
    void setUnsaved(bool r) override { red = r; }
    bool footprintsInvisible() const override { return fpInvisible; }

    std::vector<std::string> logLines;
    std::vector<Box> shown;
    std::string title = "No file";
    std::string fileLabel = "No file";
    bool red = false;
    bool black = false;  // set by takeTitle
    bool fpInvisible = false;

  private:
    struct Expected {
        Box box;
        bool prefix = false;
        std::function<void()> meanwhile;
    };
    std::deque<Expected> expected_;
};

}  // namespace zelvane::test
