#pragma once

#include <QDialog>
#include <vector>

#include "SavePlan.h"

class QPlainTextEdit;
class QPushButton;

namespace zelvane {

// The Review changes window: per sheet file, the lines a save would change, as a unified
// diff computed by the saver's own code, so it is byte for byte what Save writes.
// "Save" asks the main window for the ordinary save; "Close" closes. Reviewing writes
// nothing. The window deletes itself when closed.
class TfmReview : public QDialog {
    Q_OBJECT
  public:
    TfmReview(const std::vector<FilePlan>& plans, QWidget* parent);

    // The review as shown, before decoding for the screen.
    const std::string& reviewBytes() const { return bytes_; }

    QPlainTextEdit* mmReview = nullptr;
    QPushButton* btSave = nullptr;
    QPushButton* btClose = nullptr;

    void btSaveClick();
    void btCloseClick();

  signals:
    void saveRequested();

  private:
    std::string bytes_;
};

// The text of the review: for each file that a save would rewrite, its name, notes
// (changed on disk, blocks without a record) and its unified diff.
std::string ReviewText(const std::vector<FilePlan>& plans);

}  // namespace zelvane
