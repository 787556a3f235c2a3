#pragma once

#include <QString>
#include <functional>

#include "UserPort.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;

namespace zelvane {

class Dialogs;

// What the core says to the user, shown in the main window: the log pane, the title and
// file labels (the title's colour is the unsaved-changes indicator), the footprint check
// box, and message boxes through Dialogs.
class QtUserPort : public UserPort {
  public:
    struct Widgets {
        QLabel* lCurrentTitle = nullptr;
        QLabel* lCurrentFile = nullptr;
        QPlainTextEdit* mmLog = nullptr;
        QCheckBox* ckFPInvisible = nullptr;
    };

    QtUserPort(const Widgets& widgets, Dialogs& dialogs) : w_(widgets), dialogs_(dialogs) {}

    void log(const std::string& line) override;
    int message(const std::string& text, const std::string& title, int flags) override;
    std::string titleText() const override;
    void takeTitle(const std::string& title, const std::string& absolutePath) override;
    bool unsaved() const override;
    void setUnsaved(bool red) override;
    bool footprintsInvisible() const override;

    // Lines logged from holdLog() on are shown together at flushLog(), or before a message
    // box: a load logs a line per file, and the pane lays out each append on its own.
    void holdLog() { holding_ = true; }
    void flushLog();

    // Called after every change of the indicator's colour.
    std::function<void()> unsavedChanged;

  private:
    void showHeldLines();

    Widgets w_;
    Dialogs& dialogs_;
    bool holding_ = false;
    QString held_;
};

}  // namespace zelvane
