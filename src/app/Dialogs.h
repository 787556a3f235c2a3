#pragma once

#include <optional>
#include <string>

namespace zelvane {

// The modal boxes and the file dialog of the main window. The window uses real Qt dialogs;
// tests give it a scripted stand-in so that no box ever waits for a click.
class Dialogs {
  public:
    virtual ~Dialogs() = default;

    // A modal message box. Flags 0: one OK button, no icon (answers 1). Flags 52: Yes and
    // No with a warning icon, Yes the default (answers 6 for Yes, 7 for No); flags 308
    // the same with No the default.
    virtual int message(const std::string& text, const std::string& title, int flags) = 0;

    // The report of a failure that ended a command: the system's text in an error box.
    virtual void errorReport(const std::string& text) = 0;

    // A box that asks for one line of text, with `label` above the field; nothing when the
    // user cancels. The text comes back as UTF-8.
    virtual std::optional<std::string> askText(const std::string& label,
                                               const std::string& title) = 0;

    // The open dialog for a root schematic; nothing when the user cancels. The name comes
    // back as the file system's bytes.
    virtual std::optional<std::string> chooseOpenFile() = 0;
};

}  // namespace zelvane
