#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zelvane {

// View → Columns…: every named field of the hierarchy with the number of components that
// have it, a search field that narrows the list, and a check box per name that shows or
// hides its column. The window stays open while the user ticks several; it deletes itself
// when closed.
class TfmColumns : public QDialog {
    Q_OBJECT
  public:
    struct Entry {
        std::string name;
        std::size_t components = 0;
        bool shown = false;
    };
    TfmColumns(const std::vector<Entry>& entries, QWidget* parent);

    QLineEdit* edSearch = nullptr;
    QTreeWidget* lvNames = nullptr;
    QPushButton* btClose = nullptr;

    // The list item of a name; nullptr for none.
    QTreeWidgetItem* item(const std::string& name) const;

    void edSearchChange();
    void lvNamesItemChanged(QTreeWidgetItem* item);

  signals:
    // The user ticked or cleared the box of `name` (its bytes).
    void toggled(const QByteArray& name);
};

}  // namespace zelvane
