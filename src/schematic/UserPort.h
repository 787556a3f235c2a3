#pragma once

#include <string>

namespace zelvane {

// Message box flags and answers.
inline constexpr int kFlagsOk = 0;                     // one OK button, no icon
inline constexpr int kFlagsYesNo = 52;                 // Yes and No, warning icon, Yes the default
inline constexpr int kFlagsYesNoDefaultNo = 52 + 256;  // Yes and No, warning icon, No the default
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerOk = 1;

// How the core reaches the user. The main window implements it with real widgets; tests
// use a scripted fake. The core never touches a widget itself.
class UserPort {
  public:
    virtual ~UserPort() = default;

    // Appends one line to the log pane.
    virtual void log(const std::string& line) = 0;

    // Shows a modal message box and returns the answer (kAnswerYes for Yes).
    virtual int message(const std::string& text, const std::string& title, int flags) = 0;

    // The caption of the title label; the loader takes a title only while it reads "-".
    virtual std::string titleText() const = 0;

    // Sets the title caption, turns the indicator black and shows `absolutePath` in
    // parentheses in the file label, 12 px right of the title.
    virtual void takeTitle(const std::string& title, const std::string& absolutePath) = 0;

    // The unsaved-changes indicator (the title label drawn in pure red).
    virtual bool unsaved() const = 0;
    virtual void setUnsaved(bool red) = 0;

    // State of the "Make all footprints invisible in eeschema" check box.
    virtual bool footprintsInvisible() const = 0;
};

}  // namespace zelvane
