/*
 * Fills a list with the entries given to the constructor, one checkable row per name, and reports
 * each tick through toggled without showing or hiding a column itself. A row holds the name twice:
 * as display text, which the search compares, and as bytes under kNameRole, which item() compares
 * and toggled sends. The entries are read once, so the counts stay as they were when the window
 * opened.
 */
#include "TfmColumns.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "DisplayText.h"

namespace zelvane {

namespace {

constexpr int kNameRole = Qt::UserRole;

}  // namespace

TfmColumns::TfmColumns(const std::vector<Entry>& entries, QWidget* parent) : QDialog(parent) {
    setObjectName("fmColumns");
    setWindowTitle("Columns");
    // Closing deletes the object, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);  // the hierarchy must not change meanwhile
    resize(360, 420);

    edSearch = new QLineEdit(this);
    edSearch->setObjectName("edSearch");
    edSearch->setPlaceholderText("Search");
    edSearch->setClearButtonEnabled(true);

    lvNames = new QTreeWidget(this);
    lvNames->setObjectName("lvNames");
    lvNames->setRootIsDecorated(false);
    lvNames->setColumnCount(2);
    lvNames->setHeaderLabels({"Field", "Components"});
    lvNames->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lvNames->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    lvNames->header()->setStretchLastSection(false);
    for (const Entry& entry : entries) {
        auto* row = new QTreeWidgetItem(lvNames);
        row->setText(0, DisplayText(entry.name));
        row->setText(1, QString::number(entry.components));
        row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        row->setData(0, kNameRole, QByteArray::fromStdString(entry.name));
        // Without ItemIsEditable the name cannot be typed over, so the check box is all a user can
        // change in a row.
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        row->setCheckState(0, entry.shown ? Qt::Checked : Qt::Unchecked);
    }

    btClose = new QPushButton("Close", this);
    btClose->setObjectName("btClose");
    // Otherwise Enter in the search field would press Close, as push buttons in a dialog are
    // auto-default.
    btClose->setAutoDefault(false);
    connect(btClose, &QPushButton::clicked, this, &QDialog::close);
    connect(edSearch, &QLineEdit::textChanged, this, &TfmColumns::edSearchChange);
    // Connected after the rows are filled, because setting a row's text, data or check state also
    // fires itemChanged.
    connect(lvNames, &QTreeWidget::itemChanged, this, &TfmColumns::lvNamesItemChanged);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edSearch);
    layout->addWidget(lvNames);
    layout->addLayout(buttons);
    edSearch->setFocus();
}

QTreeWidgetItem* TfmColumns::item(const std::string& name) const {
    const QByteArray bytes = QByteArray::fromStdString(name);
    for (int i = 0; i < lvNames->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = lvNames->topLevelItem(i);
        if (row->data(0, kNameRole).toByteArray() == bytes) return row;
    }
    return nullptr;
}

// Shows the names that contain the search text, in any case.
void TfmColumns::edSearchChange() {
    const QString search = edSearch->text();
    for (int i = 0; i < lvNames->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = lvNames->topLevelItem(i);
        // Hiding leaves the check box as it was; clearing the search brings all rows back.
        row->setHidden(!row->text(0).contains(search, Qt::CaseInsensitive));
    }
}

void TfmColumns::lvNamesItemChanged(QTreeWidgetItem* item) {
    emit toggled(item->data(0, kNameRole).toByteArray());
}

}  // namespace zelvane
