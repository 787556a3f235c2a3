#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Columns.h"
#include "Document.h"
#include "RefreshGrid.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollArea;
class QToolButton;

namespace zelvane {

class TfmMain;

// The columns of named fields (4 and up) that the user chose in the View menu, each with
// a filter panel like the six fixed ones after them in the filter bar. Chosen columns are
// kept by name: after a load, those whose name the new hierarchy uses stay, with their
// filter texts, and the others go. Nothing is stored between runs.
class NamedColumns : public QObject {
    Q_OBJECT
  public:
    // `viewMenu` receives one checkable entry per name before `fitEntry`; the panels go
    // into the filter bar `bar` (a scroll area whose widget holds the six panels).
    NamedColumns(TfmMain& win, QMenu* viewMenu, QAction* fitEntry, QScrollArea* bar);
    ~NamedColumns() override;

    // Before a load: remembers the name a named sort code refers to.
    void beforeLoad(int sortMethod, const Document& doc);
    // After a load: lists the names of `doc` in the menu and keeps the chosen columns that
    // `doc` has. Returns the sort code to use now: a named one follows its name; when the
    // new hierarchy lacks that name, the sort goes back to Ref ascending.
    int afterLoad(int sortMethod, const Document& doc);

    // The columns of the view: the six, then the chosen ones in the order they were chosen.
    std::vector<ColumnId> columns() const;
    // The names of the chosen columns, in that order.
    std::vector<std::string> chosenNames() const;
    // The texts of the chosen columns' filter fields.
    void addFilters(ColumnFilters& filters) const;
    // True when the column of `name` is shown.
    bool chosen(std::string_view name) const { return find(name) != nullptr; }

    // Shows the column of `name`, a field that `doc` may not have yet: the name is added
    // to the document's names (a save then adds the field lines where an edit wrote it).
    void addField(const std::string& name, Document& doc);

    // The menu entry, filter field, title and sort buttons of a name; nullptr for none.
    QAction* entry(std::string_view name) const;
    QLineEdit* filterField(std::string_view name) const;
    QLabel* title(std::string_view name) const;
    QToolButton* sortButton(std::string_view name, bool descending) const;

    // Places the panels and sizes the filter bar to the window's width: when the panels do
    // not fit, the bar shows a horizontal scroll bar and the top panel grows by its height.
    void layoutBar();

    // Handler of the name entries of the View menu: shows or hides that column.
    void Fieldname1Click(QAction* sender);

  signals:
    // A column was shown or hidden.
    void columnsChanged();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Column;
    void rebuildMenu(const Document& doc);
    void choose(const std::string& name, ColumnId id);
    void drop(std::size_t index);
    const Column* find(std::string_view name) const;

    TfmMain& win_;
    QMenu* viewMenu_;
    QAction* fitEntry_;
    QScrollArea* bar_;
    std::vector<QAction*> entries_;
    std::vector<std::unique_ptr<Column>> chosen_;
    std::vector<std::string> names_;  // the names of the loaded hierarchy, by index
    std::string sortName_;            // the name of a named sort code, kept across a load
    bool sortNamed_ = false;
    int barGrowth_ = 0;
};

}  // namespace zelvane
