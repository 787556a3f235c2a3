#include "TfmReview.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "DisplayText.h"
#include "UnifiedDiff.h"

namespace zelvane {

namespace {

constexpr int kContextLines = 3;
const char* const kNothingChanges = "No file would change.\n";

}  // namespace

std::string ReviewText(const std::vector<FilePlan>& plans) {
    std::string out;
    for (const FilePlan& plan : plans) {
        if (!plan.rewrite()) continue;
        out += "=== " + plan.fileName + " ===\n";
        if (plan.changedOnDisk) out += "(changed on disk since it was loaded)\n";
        for (const std::string& ref : plan.copy.unknownReferences)
            out += "(no component for the block of " + ref + "; it stays as it is)\n";
        out += FormatUnifiedDiff(plan, kContextLines) + "\n";
    }
    return out.empty() ? kNothingChanges : out;
}

std::string ChangeCount(const ChangeList& changes, std::size_t files) {
    auto count = [](std::size_t n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    return count(changes.fields.size(), "field", "fields") + " of " +
           count(changes.components, "component", "components") + " in " +
           count(files, "file", "files");
}

TfmReview::TfmReview(const std::vector<FilePlan>& plans, const ChangeList& changes, QWidget* parent)
    : QDialog(parent), bytes_(ReviewText(plans)) {
    setObjectName("fmReview");
    setWindowTitle("Review changes");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);  // the document must not change meanwhile
    resize(820, 560);

    const auto files = static_cast<std::size_t>(
        std::count_if(plans.begin(), plans.end(), [](const FilePlan& p) { return p.rewrite(); }));
    lChangeCount = new QLabel(DisplayText(ChangeCount(changes, files)), this);
    lChangeCount->setObjectName("lChangeCount");
    lChangeCount->setTextFormat(Qt::PlainText);

    tvChanges = new QTableWidget(static_cast<int>(changes.fields.size()), 5, this);
    tvChanges->setObjectName("tvChanges");
    tvChanges->setHorizontalHeaderLabels({"Sheet", "Ref", "Field", "Old text", "New text"});
    tvChanges->verticalHeader()->hide();
    tvChanges->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvChanges->setWordWrap(false);
    tvChanges->horizontalHeader()->setStretchLastSection(true);
    for (std::size_t i = 0; i < changes.fields.size(); ++i) {
        const FieldChange& change = changes.fields[i];
        const std::string* texts[] = {&change.sheet, &change.reference, &change.field,
                                      &change.oldText, &change.newText};
        for (int col = 0; col < 5; ++col)
            tvChanges->setItem(static_cast<int>(i), col,
                               new QTableWidgetItem(DisplayText(*texts[col])));
    }
    tvChanges->resizeColumnsToContents();

    mmReview = new QPlainTextEdit(this);
    mmReview->setObjectName("mmReview");
    mmReview->setReadOnly(true);
    mmReview->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmReview->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    mmReview->setPlainText(DisplayText(bytes_));

    btSave = new QPushButton("Save", this);
    btSave->setObjectName("btSave");
    btClose = new QPushButton("Close", this);
    btClose->setObjectName("btClose");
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
    close();
}

void TfmReview::btCloseClick() {
    close();
}

}  // namespace zelvane
