#include "TfmReview.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "DisplayText.h"
#include "UnifiedDiff.h"

namespace zelvane {

namespace {

constexpr int kContextLines = 3;
const char* const kNothingChanges = "No file would change.\n";
constexpr char16_t kCarriageReturnSign = u'\u240D';  // SYMBOL FOR CARRIAGE RETURN

}  // namespace

std::string ReviewText(const std::vector<FilePlan>& plans) {
    std::string out;
    for (const FilePlan& plan : plans) {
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

TfmReview::TfmReview(const std::vector<FilePlan>& plans, QWidget* parent)
    : QDialog(parent), bytes_(ReviewText(plans)) {
    setObjectName("fmReview");
    setWindowTitle("Review changes");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);  // the document must not change meanwhile
    resize(820, 560);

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
    btClose->setDefault(true);
    connect(btSave, &QPushButton::clicked, this, &TfmReview::btSaveClick);
    connect(btClose, &QPushButton::clicked, this, &TfmReview::btCloseClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btSave);
    buttons->addWidget(btClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mmReview);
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
