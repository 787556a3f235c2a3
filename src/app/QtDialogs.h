#pragma once

#include "Dialogs.h"

class QWidget;

namespace zelvane {

// The real boxes: application-modal QMessageBox and QFileDialog over `parent`.
class QtDialogs : public Dialogs {
  public:
    explicit QtDialogs(QWidget* parent) : parent_(parent) {}

    int message(const std::string& text, const std::string& title, int flags) override;
    void errorReport(const std::string& text) override;
    std::optional<std::string> chooseOpenFile() override;
    std::optional<std::string> askText(const std::string& label, const std::string& title) override;

  private:
    QWidget* parent_;
};

}  // namespace zelvane
