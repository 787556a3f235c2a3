/*
 * Shows what a save would write, before anything is written. The constructor turns the file plans
 * into the review text once and keeps it as raw bytes; the text box gets a decoded copy in which
 * carriage returns are visible. The changed fields move into a table model, with their count above
 * the table. The window does not save by itself: its Save button hides it, emits a signal and then
 * closes it, which also deletes it.
 */
#include "TfmReview.h"

#include <QAbstractTableModel>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "DisplayText.h"
#include "UnifiedDiff.h"

namespace zelvane {

namespace {

constexpr int kContextLines = 3;
const char* const kNothingChanges = "No file would change.\n";
constexpr char16_t kCarriageReturnSign = u'\u240D';  // SYMBOL FOR CARRIAGE RETURN
constexpr int kChangeColumnWidth = 150;

// The changed fields as the review's table shows them, read in place (a save of every
// component lists them all).
class ChangeModel : public QAbstractTableModel {
  public:
    ChangeModel(std::vector<FieldChange> fields, QObject* parent)
        : QAbstractTableModel(parent), fields_(std::move(fields)) {}

    // A valid parent means a cell, and the cells of a table have no children, so both counts are 0
    // there, as Qt expects of a table model.
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(fields_.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 5; }
    QVariant data(const QModelIndex& index, int role) const override {
        // The tool tip gives the same text as the cell, so a text cut off by its column can be
        // read by hovering.
        if ((role != Qt::DisplayRole && role != Qt::ToolTipRole) || !index.isValid()) return {};
        const FieldChange& change = fields_[static_cast<std::size_t>(index.row())];
        // The order must match the titles in headerData() and the length the 5 of columnCount():
        // column 3 is the old text in both.
        const std::string* texts[] = {&change.sheet, &change.reference, &change.field,
                                      &change.oldText, &change.newText};
        return DisplayText(*texts[index.column()]);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        static const char* const titles[] = {"Sheet", "Ref", "Field", "Old text", "New text"};
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= 5)
            return {};
        return QString(titles[section]);
    }

  private:
    std::vector<FieldChange> fields_;
};

}  // namespace

std::string ReviewText(const std::vector<FilePlan>& plans) {
    std::string out;
    for (const FilePlan& plan : plans) {
        // A file gets a section when it would be rewritten or has blocks without a component. One
        // with only such a block, say U7, gets its name and the notes but no diff; one that has
        // merely changed on disk is left out.
        if (!plan.rewrite() && plan.copy.unknownReferences.empty()) continue;
        out += "=== " + plan.fileName + " ===\n";
        if (plan.changedOnDisk) out += "(changed on disk since it was loaded)\n";
        if (const std::string cannot = CannotSaveText(plan); !cannot.empty())
            out += "(" + cannot + ")\n";
        for (const std::string& ref : plan.copy.unknownReferences)
            out += "(no component for the block of " + ref + "; it stays as it is)\n";
        if (plan.rewrite()) out += FormatUnifiedDiff(plan, kContextLines) + "\n";
    }
    return out.empty() ? kNothingChanges : out;
}

// Only 1 takes the singular, so zero reads as a plural: "1 field of 1 component in 0 files".
std::string ChangeCount(const ChangeList& changes, std::size_t files) {
    auto count = [](std::size_t n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    return count(changes.fields.size(), "field", "fields") + " of " +
           count(changes.components, "component", "components") + " in " +
           count(files, "file", "files");
}

TfmReview::TfmReview(const std::vector<FilePlan>& plans, ChangeList changes, QWidget* parent)
    : QDialog(parent), bytes_(ReviewText(plans)) {
    setObjectName("fmReview");
    setWindowTitle("Review changes");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);  // the document must not change meanwhile
    resize(820, 560);

    // Counts the files to be rewritten; a file listed below only for its notes is not among them.
    const auto files = static_cast<std::size_t>(
        std::count_if(plans.begin(), plans.end(), [](const FilePlan& p) { return p.rewrite(); }));
    // The count is taken before the model below takes changes.fields; after that move the size
    // would no longer be the number of fields.
    lChangeCount = new QLabel(DisplayText(ChangeCount(changes, files)), this);
    lChangeCount->setObjectName("lChangeCount");
    lChangeCount->setTextFormat(Qt::PlainText);

    tvChanges = new QTableView(this);
    tvChanges->setObjectName("tvChanges");
    // A view does not own the model set on it, so the view is also given as the model's parent and
    // deletes it.
    tvChanges->setModel(new ChangeModel(std::move(changes.fields), tvChanges));
    tvChanges->verticalHeader()->hide();
    tvChanges->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tvChanges->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvChanges->setWordWrap(false);
    tvChanges->horizontalHeader()->setStretchLastSection(true);
    tvChanges->horizontalHeader()->setDefaultSectionSize(kChangeColumnWidth);

    mmReview = new QPlainTextEdit(this);
    mmReview->setObjectName("mmReview");
    mmReview->setReadOnly(true);
    mmReview->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmReview->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // A CR shows as a sign of its own, so that a change of line ends alone shows too.
    mmReview->setPlainText(DisplayText(bytes_).replace(QChar('\r'), QChar(kCarriageReturnSign)));

    btSave = new QPushButton("Save", this);
    btSave->setObjectName("btSave");
    btClose = new QPushButton("Close", this);
    btClose->setObjectName("btClose");
    // Enter goes to Close, not Save, unless another button has the focus.
    btClose->setDefault(true);
    connect(btSave, &QPushButton::clicked, this, &TfmReview::btSaveClick);
    connect(btClose, &QPushButton::clicked, this, &TfmReview::btCloseClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btSave);
    buttons->addWidget(btClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lChangeCount);
    layout->addWidget(tvChanges, 1);
    layout->addWidget(mmReview, 2);
    layout->addLayout(buttons);
}

void TfmReview::btSaveClick() {
    hide();  // the save may show boxes of its own
    emit saveRequested();
    // hide() deleted nothing; this close() does, once the directly connected slots have returned.
    close();
}

void TfmReview::btCloseClick() {
    close();
}

}  // namespace zelvane
