#include "CliUserPort.h"

namespace zelvane::cli {

void CliUserPort::log(const std::string& line) {
    if (!quiet_) err_ << line << '\n';
}

// The low bits of the flags say which buttons a box has; 4 is Yes and No, whichever the
// default button and the icon.
bool IsQuestion(int flags) {
    return (flags & 0xF) == (kFlagsYesNo & 0xF);
}

int CliUserPort::message(const std::string& text, const std::string& title, int flags) {
    err_ << title << ": " << text << '\n';
    if (!IsQuestion(flags)) {
        ++messages_;
        return kAnswerOk;
    }
    if (answerYes_) {
        err_ << "(answered Yes: --yes was given)\n";
        return kAnswerYes;
    }
    refused_ = true;
    err_ << "(answered No: give --yes to answer Yes)\n";
    return 7;  // No
}

void CliUserPort::takeTitle(const std::string& title, const std::string& /*absolutePath*/) {
    title_ = title;
    unsaved_ = false;
}

}  // namespace zelvane::cli
