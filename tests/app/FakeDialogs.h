#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Dialogs.h"

namespace zelvane::test {

// Dialogs answered from a script. Every box and every open dialog must have been
// expected, in order; anything else fails the running test.
class FakeDialogs : public Dialogs {
  public:
    struct Shown {
        std::string kind;  // "message", "error", "open" or "text"
        std::string text;
        std::string title;
        int flags = 0;
    };

    void expect(std::string text, std::string title, int flags, int answer);
    void expectPrefix(std::string prefix, std::string title, int flags, int answer);
    void expectError(std::string prefix);
    void expectOpen(std::optional<std::string> fileName);
    // A text box with `label`, answered with `text` (nothing: cancelled).
    void expectText(std::string label, std::optional<std::string> text);
    bool allShown() const { return expected_.empty(); }
    ~FakeDialogs() override;

    int message(const std::string& text, const std::string& title, int flags) override;
    void errorReport(const std::string& text) override;
    std::optional<std::string> chooseOpenFile() override;
    std::optional<std::string> askText(const std::string& label, const std::string& title) override;

    std::vector<Shown> shown;
    // Runs while a box is up, as the event loop of a real box would let the window paint.
    std::function<void(const Shown&)> whileShown;

  private:
    struct Expected {
        Shown box;
        bool prefix = false;
        int answer = 0;
        std::optional<std::string> fileName;
    };
    const Expected* next(const Shown& box);
    std::deque<Expected> expected_;
    Expected current_;
};

}  // namespace zelvane::test
