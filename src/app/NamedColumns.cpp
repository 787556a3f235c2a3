/*
 * Keeps a list of optional columns, each with a title, two sort buttons and a filter field, in
 * step with the field names of the loaded document. A load is bracketed: beforeLoad() saves the
 * name behind a named sort code, then afterLoad() gives surviving columns their new ids, drops the
 * rest and returns the sort code to use. Menu clicks and addField() show or hide a column, lay out
 * the bar and emit columnsChanged(). Names are the lasting keys, because an id is built from a
 * position in one document's name list.
 */
#include "NamedColumns.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>

#include "DisplayText.h"
#include "SortComponents.h"
#include "TfmMain.h"
#include "WindowParts.h"

namespace zelvane {

namespace {

constexpr int kPanelHeight = 60;
constexpr int kPanelGap = 7;
constexpr int kMinPanelWidth = 137;  // as wide as the User panel
constexpr int kMaxPanelWidth = 260;
constexpr int kBarTop = 64;
constexpr int kBarMargin = 6;

}  // namespace

// One chosen column and its filter panel.
struct NamedColumns::Column {
    // The key that outlives a load; the id is looked up again from it.
    std::string name;
    ColumnId id = 0;
    // Qt parent of the title, field and buttons: deleting the panel deletes them, and the pointers
    // here own nothing.
    QFrame* panel = nullptr;
    QLabel* title = nullptr;
    QLineEdit* field = nullptr;
    QToolButton* up = nullptr;
    QToolButton* down = nullptr;

    // Change the id only through here, once both buttons exist: they carry their sort codes as the
    // "tag" property, which would otherwise still name the old column.
    void setId(ColumnId column) {
        id = column;
        up->setProperty("tag", SortCode(id, false));
        down->setProperty("tag", SortCode(id, true));
    }
};

NamedColumns::NamedColumns(TfmMain& win, QMenu* viewMenu, QAction* fitEntry, QScrollArea* bar)
    : QObject(&win), win_(win), viewMenu_(viewMenu), fitEntry_(fitEntry), bar_(bar) {
    // The layout depends on this panel's width, so its resize events are watched.
    win_.pnTop->installEventFilter(this);
}

NamedColumns::~NamedColumns() {
    win_.pnTop->removeEventFilter(this);
    for (const auto& column : chosen_) {
        column->field->removeEventFilter(this);
        column->title->removeEventFilter(this);
    }
}

// Has to run while `doc` still holds the old names, since the sort code carries only an index into
// them. An index past the end leaves sortNamed_ false, and afterLoad() then returns the default
// sort for that code.
void NamedColumns::beforeLoad(int sortMethod, const Document& doc) {
    const SortOrder order = SortOrderOf(sortMethod);
    sortNamed_ = IsNamedColumn(order.column) && NameIndexOf(order.column) < doc.fieldNames().size();
    if (sortNamed_) sortName_ = doc.fieldNames().name(NameIndexOf(order.column));
}

int NamedColumns::afterLoad(int sortMethod, const Document& doc) {
    names_ = doc.fieldNames().all();
    // Goes backwards because drop() erases entry i; the entries still to be visited keep their
    // positions.
    for (std::size_t i = chosen_.size(); i-- > 0;) {
        // A name that moves from index 2 to index 5 keeps its panel and filter text and only gets
        // a new id.
        std::optional<std::uint32_t> index = doc.fieldNames().find(chosen_[i]->name);
        if (index)
            chosen_[i]->setId(NamedColumn(*index));
        else
            drop(i);
    }
    rebuildMenu(doc);
    layoutBar();

    const SortOrder order = SortOrderOf(sortMethod);
    // The code of a fixed column does not depend on the names, so it passes through unchanged.
    if (!IsNamedColumn(order.column)) return sortMethod;
    std::optional<std::uint32_t> index;
    if (sortNamed_) index = doc.fieldNames().find(sortName_);
    sortNamed_ = false;
    return index ? SortCode(NamedColumn(*index), order.descending) : kDefaultSortMethod;
}

void NamedColumns::rebuildMenu(const Document& doc) {
    for (QAction* entry : entries_) {
        viewMenu_->removeAction(entry);
        entry->deleteLater();
    }
    entries_.clear();
    for (const std::string& name : doc.fieldNames().scanOrder()) {
        // "&" would mark a shortcut letter in a menu; "&&" shows it.
        auto* entry = new QAction(DisplayText(name).replace('&', "&&"), viewMenu_);
        entry->setObjectName(DisplayText(name) + "1");
        entry->setCheckable(true);
        // setChecked() does not emit triggered, so restoring the tick does not run the click
        // handler.
        entry->setChecked(find(name) != nullptr);
        // The handler needs the exact bytes of the name, and the visible text is decoded and has
        // its "&" doubled.
        entry->setData(QByteArray::fromStdString(name));
        viewMenu_->insertAction(fitEntry_, entry);
        connect(entry, &QAction::triggered, this, [this, entry] { Fieldname1Click(entry); });
        entries_.push_back(entry);
    }
    if (!entries_.empty()) {
        // The separator is listed with the entries so that the next rebuild removes it as well.
        QAction* separator = viewMenu_->insertSeparator(fitEntry_);
        entries_.push_back(separator);
    }
}

// Qt has already flipped the tick of a clicked entry, so both paths set it again from what was
// actually done; a direct call with an entry then ends in the same state.
void NamedColumns::Fieldname1Click(QAction* sender) {
    const std::string name = sender->data().toByteArray().toStdString();
    for (std::size_t i = 0; i < chosen_.size(); ++i) {
        if (chosen_[i]->name == name) {
            drop(i);
            sender->setChecked(false);
            layoutBar();
            emit columnsChanged();
            return;
        }
    }
    // The position in names_ is the name's index: the entry at position 3 becomes NamedColumn(3).
    // An unknown name changes no column and sends no signal.
    auto index = std::find(names_.begin(), names_.end(), name);
    if (index == names_.end()) return;
    choose(name, NamedColumn(static_cast<std::uint32_t>(index - names_.begin())));
    sender->setChecked(true);
    layoutBar();
    emit columnsChanged();
}

void NamedColumns::addField(const std::string& name, Document& doc) {
    // The name is added first because the column's id is built from the index this returns. The
    // name list and menu are refreshed even when the column is already shown, but then no signal
    // follows.
    const std::uint32_t index = doc.fieldNames().add(name);
    names_ = doc.fieldNames().all();
    rebuildMenu(doc);
    if (find(name)) return;
    choose(name, NamedColumn(index));
    // The menu was rebuilt before the column existed, so its entry is still unticked.
    if (QAction* e = entry(name)) e->setChecked(true);
    layoutBar();
    emit columnsChanged();
}

void NamedColumns::choose(const std::string& name, ColumnId id) {
    auto column = std::make_unique<Column>();
    column->name = name;
    QWidget* content = bar_->widget();
    const QString shown = DisplayText(name);
    const int number = static_cast<int>(chosen_.size()) + 1;

    column->panel = new QFrame(content);
    column->panel->setObjectName(QString("pnNamed%1").arg(number));
    column->panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    column->panel->setLineWidth(1);
    const QFont titleFont = Face(13, true);
    // The title gets the panel's width less 66, which leaves 8 pixels beyond the text. A 100-pixel
    // name gives 174; one of 40 gives 114, raised to 137; one of 300 gives 374, cut to 260, and
    // its tooltip still shows it whole.
    const int width = std::clamp(QFontMetrics(titleFont).horizontalAdvance(shown) + 66 + 8,
                                 kMinPanelWidth, kMaxPanelWidth);
    column->panel->resize(width, kPanelHeight);

    column->title = new QLabel(shown, column->panel);
    column->title->setObjectName(QString("lNamed%1").arg(number));
    column->title->setGeometry(30, 2, width - 66, 25);
    column->title->setAlignment(Qt::AlignCenter);
    column->title->setFont(titleFont);
    column->title->setToolTip(shown);
    QPalette look = column->title->palette();
    look.setColor(QPalette::Window, QColor(192, 220, 192));
    column->title->setPalette(look);
    // A label does not paint its Window colour unless it fills its own background.
    column->title->setAutoFillBackground(true);

    column->up = MakeSortButton(column->panel, "^", 2, 24, 0);
    column->down = MakeSortButton(column->panel, "v", width - 32, 16, 0);
    column->up->setObjectName(QString("sbNamedUp%1").arg(number));
    column->down->setObjectName(QString("sbNamedDown%1").arg(number));
    column->setId(id);

    column->field = new QLineEdit(column->panel);
    column->field->setObjectName(QString("lfNamed%1").arg(number));
    column->field->setFont(Face(13));
    column->field->setGeometry(2, 30, width - 9, 25);

    connect(column->field, &QLineEdit::textChanged, &win_, &TfmMain::lfUserChange);
    column->field->installEventFilter(this);
    column->title->installEventFilter(this);
    for (QToolButton* button : {column->up, column->down})
        connect(button, &QToolButton::clicked, &win_,
                [this, button] { win_.SpeedButton12Click(button); });

    // Each new field goes between the last filter field so far and edEdit, so Tab follows the
    // order of the panels.
    QWidget* before =
        chosen_.empty() ? static_cast<QWidget*>(win_.filterFields.back()) : chosen_.back()->field;
    QWidget::setTabOrder(before, column->field);
    QWidget::setTabOrder(column->field, win_.edEdit);
    // Qt does not show a child by itself when it is added to a parent that is already visible.
    column->panel->show();
    chosen_.push_back(std::move(column));
}

// Removes one column only; the menu tick, the layout and the signal are left to the caller.
void NamedColumns::drop(std::size_t index) {
    Column& column = *chosen_[index];
    column.field->removeEventFilter(this);
    column.title->removeEventFilter(this);
    // The field lives on until the event loop deletes it, and must not report text changes to the
    // window meanwhile.
    column.field->disconnect(&win_);
    // Deleted later: the drop may run inside a handler of one of its controls.
    column.panel->hide();
    column.panel->deleteLater();
    // Frees the Column, so `column` is a dead reference from here on; the widgets go later with
    // their panel.
    chosen_.erase(chosen_.begin() + static_cast<std::ptrdiff_t>(index));
}

void NamedColumns::layoutBar() {
    QWidget* content = bar_->widget();
    // The first free x after the panels. Qt's right() is the last pixel inside: a panel at 0, 137
    // wide, gives 136 + 1 = 137, and the next one starts at 144.
    int right = 0;
    for (QFrame* panel : win_.filterPanels) right = std::max(right, panel->geometry().right() + 1);
    for (const auto& column : chosen_) {
        column->panel->move(right + kPanelGap, 0);
        right = column->panel->geometry().right() + 1;
    }
    const int available = win_.pnTop->width();
    // The margin counts as well: panels ending at 795 need 801, so they scroll in a width of 800.
    const bool scroll = right + kBarMargin > available;
    bar_->setHorizontalScrollBarPolicy(scroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const int growth = scroll ? bar_->horizontalScrollBar()->sizeHint().height() : 0;
    bar_->setGeometry(0, kBarTop, available, kPanelHeight + growth);
    content->resize(std::max(right + kBarMargin, available), kPanelHeight);

    // barGrowth_ is the growth already applied, so only the difference moves things: a scroll bar
    // 14 high shifts them by 14 when it appears, by 0 while it stays and by -14 when it goes.
    // Repeated calls therefore do not add up.
    const int shift = growth - barGrowth_;
    if (shift == 0) return;
    barGrowth_ = growth;  // before the resize below, which runs this again
    for (QWidget* below : {static_cast<QWidget*>(win_.Label7), static_cast<QWidget*>(win_.edEdit),
                           static_cast<QWidget*>(win_.Label8)})
        below->move(below->x(), below->y() + shift);
    win_.pnTop->setFixedHeight(win_.pnTop->height() + shift);
}

std::vector<ColumnId> NamedColumns::columns() const {
    std::vector<ColumnId> ids = {kSheetColumn, kRefColumn,       kPartColumn,
                                 kValueColumn, kFootprintColumn, kUserColumn};
    for (const auto& column : chosen_) ids.push_back(column->id);
    return ids;
}

std::vector<std::string> NamedColumns::chosenNames() const {
    std::vector<std::string> names;
    for (const auto& column : chosen_) names.push_back(column->name);
    return names;
}

// Adds an entry for each chosen column, also when its field is empty, and leaves the entries
// already in `filters` alone.
void NamedColumns::addFilters(ColumnFilters& filters) const {
    for (const auto& column : chosen_)
        filters.emplace_back(column->id, column->field->text().toUtf8().toStdString());
}

const NamedColumns::Column* NamedColumns::find(std::string_view name) const {
    for (const auto& column : chosen_)
        if (column->name == name) return column.get();
    return nullptr;
}

QAction* NamedColumns::entry(std::string_view name) const {
    // The list can end with the separator, which stands for no name.
    for (QAction* e : entries_)
        if (!e->isSeparator() && e->data().toByteArray().toStdString() == name) return e;
    return nullptr;
}

QLineEdit* NamedColumns::filterField(std::string_view name) const {
    const Column* column = find(name);
    return column ? column->field : nullptr;
}

QLabel* NamedColumns::title(std::string_view name) const {
    const Column* column = find(name);
    return column ? column->title : nullptr;
}

QToolButton* NamedColumns::sortButton(std::string_view name, bool descending) const {
    const Column* column = find(name);
    if (!column) return nullptr;
    return descending ? column->down : column->up;
}

// Watches without consuming: the result is false on all paths, so the widgets still handle their
// own events.
bool NamedColumns::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == win_.pnTop) {
        if (type == QEvent::Resize) layoutBar();
        return false;
    }
    for (const auto& column : chosen_) {
        if (watched == column->title && type == QEvent::MouseButtonDblClick) {
            // Clearing a filled field emits textChanged, so the window's filter handler runs just
            // as it does for typing.
            column->field->setText("");  // clears the filter, as the six titles do
        } else if (watched == column->field && type == QEvent::FocusIn) {
            // Tabbing can reach a field that is scrolled out of sight.
            bar_->ensureWidgetVisible(column->field);
            win_.lFSheetEnter();
        } else if (watched == column->field && type == QEvent::KeyPress) {
            win_.lFSheetKeyDown(static_cast<QKeyEvent*>(event)->key());
        }
    }
    return false;
}

}  // namespace zelvane
