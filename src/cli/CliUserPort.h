#pragma once

#include <ostream>
#include <string>

#include "UserPort.h"

namespace zelvane::cli {

// True for the flags of a Yes/No question (kFlagsYesNo, kFlagsYesNoDefaultNo).
bool IsQuestion(int flags);

// The user of a command line: log lines and message texts go to the error stream, one line
// each; a question (Yes/No) is answered Yes only when the command was given --yes, and
// otherwise refused. Remembers whether anything was reported or refused.
class CliUserPort : public UserPort {
  public:
    CliUserPort(std::ostream& err, bool answerYes, bool quiet, bool hideFootprints)
        : err_(err), answerYes_(answerYes), quiet_(quiet), hideFootprints_(hideFootprints) {}

    void log(const std::string& line) override;
    int message(const std::string& text, const std::string& title, int flags) override;
    std::string titleText() const override { return title_; }
    void takeTitle(const std::string& title, const std::string& absolutePath) override;
    bool unsaved() const override { return unsaved_; }
    void setUnsaved(bool red) override { unsaved_ = red; }
    bool footprintsInvisible() const override { return hideFootprints_; }

    // What the window does before a root load: the title reads "-" so the loader takes one.
    void beforeLoad() { title_ = "-"; }
    // Log lines are dropped (or kept) from now on.
    void setQuiet(bool quiet) { quiet_ = quiet; }

    // A message was shown: the core reported a problem.
    bool reported() const { return messages_ > 0; }
    // A question was answered No.
    bool refused() const { return refused_; }
    // Forgets earlier messages, to tell what one step reported.
    void resetMessages() { messages_ = 0; }

  private:
    std::ostream& err_;
    bool answerYes_;
    bool quiet_;
    bool hideFootprints_;
    std::string title_ = "-";
    bool unsaved_ = false;
    int messages_ = 0;
    bool refused_ = false;
};

}  // namespace zelvane::cli
