#pragma once

#include <QDialog>
#include <vector>

#include "ChangeList.h"
#include "SavePlan.h"

class QLabel;
class QPlainTextEdit;
class QTableView;
class QPushButton;

namespace zelvane {

// The Review changes window: a table of the fields a save would change (sheet, Ref, field,
// old and new text) under a count of them, and below it, per sheet file, the lines a save
// would change, as a unified diff computed by the saver's own code, so it is byte for byte
// what Save writes.
// "Save" asks the main window for the ordinary save; "Close" closes. Reviewing writes
// nothing. The window deletes itself when closed.
class TfmReview : public QDialog {
    Q_OBJECT
  public:
    TfmReview(const std::vector<FilePlan>& plans, ChangeList changes, QWidget* parent);

    // The review as shown, before decoding for the screen.
    const std::string& reviewBytes() const { return bytes_; }

    QLabel* lChangeCount = nullptr;
    QTableView* tvChanges = nullptr;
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

// The count above the table: "12 fields of 9 components in 3 files".
std::string ChangeCount(const ChangeList& changes, std::size_t files);

}  // namespace zelvane
