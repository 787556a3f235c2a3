// The main window's handlers. Each one hands its work to the core.
#include "TfmMain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <exception>

#include "DisplayText.h"
#include "GridModel.h"
#include "LabelCaption.h"
#include "NamedColumns.h"
#include "QtDialogs.h"
#include "QtUserPort.h"
#include "RefreshGrid.h"
#include "SavePlan.h"
#include "SchematicLoader.h"
#include "SchematicSaver.h"
#include "SortComponents.h"
#include "StringGrid.h"
#include "TfmAbout.h"
#include "TfmColumns.h"
#include "TfmReview.h"

namespace zelvane {

namespace {

constexpr int kRefreshDelayMs = 700;
constexpr char kEnter = 13;
const char* const kHeaderTexts[kGridColumns] = {"Sheet", "Ref",       "Part",
                                                "Value", "Footprint", "Userfld"};
const char* const kUserFieldTip = "Field 3 (KiCad 5 names it Datasheet)";
const char* const kWriteHere = "<-- Write new text here then press ENTER";
const char* const kReadOnlyHere = "This grid column is read-only.";
const char* const kDiscardQuestion = "Do you wish to discard existing changes?";
const char* const kDiscardTitle = "Unsaved changes";
const char* const kExitQuestion = "Do you wish to exit the program without saving changes?";
const char* const kExitTitle = "Exit and lose unsaved changes";
const char* const kNewFieldLabel = "Name of the field:";
const char* const kNewFieldTitle = "Add field column";

}  // namespace

TfmMain::TfmMain(std::string firstArgument, Dialogs* dialogs, QWidget* parent)
    : QMainWindow(parent),
      firstArgument_(std::move(firstArgument)),
      SortMethod(kDefaultSortMethod) {
    // The widgets must exist before the port is made, since it is handed three labels and controls
    // of the window. Dialogs passed in by the caller stay the caller's and must outlive the
    // window; with nullptr the window makes and owns its own.
    buildWindow();
    if (!dialogs) {
        ownDialogs_ = std::make_unique<QtDialogs>(this);
        dialogs = ownDialogs_.get();
    }
    dialogs_ = dialogs;
    port_ = std::make_unique<QtUserPort>(
        QtUserPort::Widgets{lCurrentTitle, lCurrentFile, mmLog, ckFPInvisible}, *dialogs_);
    port_->unsavedChanged = [this] { Reviewchanges1->setEnabled(port_->unsaved()); };
    connectHandlers();
}

TfmMain::~TfmMain() {
    delete namedColumns;  // it filters events of controls that go below
    namedColumns = nullptr;
    // The controls outlive this object's members by a moment; keep them from calling back.
    for (QObject* child : findChildren<QObject*>()) {
        child->disconnect(this);
        child->removeEventFilter(this);
    }
}

void TfmMain::connectHandlers() {
    connect(Open1, &QAction::triggered, this, &TfmMain::Open1Click);
    connect(Save1, &QAction::triggered, this, &TfmMain::Save1Click);
    connect(Reviewchanges1, &QAction::triggered, this, &TfmMain::Reviewchanges1Click);
    connect(Exit1, &QAction::triggered, this, &TfmMain::Exit1Click);
    connect(Selecteditcell1, &QAction::triggered, this, &TfmMain::Selecteditcell1Click);
    connect(Copyfieldfrom1, &QAction::triggered, this, &TfmMain::Copyfieldfrom1Click);
    connect(Cancelcopyfrom1, &QAction::triggered, this, &TfmMain::Cancelcopyfrom1Click);
    connect(About1, &QAction::triggered, this, &TfmMain::About1Click);
    connect(Fitcolumnstocontents1, &QAction::triggered, this, &TfmMain::Fitcolumnstocontents1Click);
    connect(Columns1, &QAction::triggered, this, &TfmMain::Columns1Click);
    connect(Addfieldcolumn1, &QAction::triggered, this, &TfmMain::Addfieldcolumn1Click);
    connect(namedColumns, &NamedColumns::columnsChanged, this, &TfmMain::columnsChanged);

    for (QLineEdit* field : filterFields) {
        connect(field, &QLineEdit::textChanged, this, &TfmMain::lfUserChange);
        field->installEventFilter(this);
    }
    for (QLabel* title : filterTitles) title->installEventFilter(this);
    for (QToolButton* button : speedButtons)
        connect(button, &QToolButton::clicked, this,
                [this, button] { SpeedButton12Click(button); });
    connect(tmRefresh, &QTimer::timeout, this, &TfmMain::tmRefreshTimer);

    edEdit->installEventFilter(this);
    mmLog->installEventFilter(this);
    connect(sgGrid, &StringGrid::selectCell, this, &TfmMain::sgGridSelectCell);
    connect(sgGrid, &StringGrid::keyTyped, this, &TfmMain::sgGridKeyPress);
    connect(sgGrid, &StringGrid::mouseUp, this, &TfmMain::sgGridMouseUp);
    // Both signals are needed: with nothing selected, selectionRect is the current cell, so the
    // status line must also follow a move that leaves the selection alone. They belong to the
    // selection model the view has now; giving the view another model would replace it and cut
    // these connections.
    connect(sgGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfmMain::showSelection);
    connect(sgGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TfmMain::showSelection);
    connectHistory();
}

// Runs the double-click handler of filter title `index` (column order).
void TfmMain::titleDblClick(int index) {
    switch (index) {
        case 0:
            Label1DblClick();
            break;
        case 1:
            Label2DblClick();
            break;
        case 2:
            Label3DblClick();
            break;
        case 3:
            Label4DblClick();
            break;
        case 4:
            Label5DblClick();
            break;
        case 5:
            Label6DblClick();
            break;
        default:
            break;
    }
}

// Watches the edit field, the log, the filter fields and their titles. Only a key that historyKey
// accepts is swallowed; the rest goes on to its widget, so ENTER first runs the edit step and then
// still reaches the edit field. The branches are tried in order: focus entering the edit field or
// the log is taken by the first, and the last one sorts out which filter field is meant.
bool TfmMain::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::FocusIn && (watched == edEdit || watched == mmLog)) {
        lFSheetEnter();
    } else if (type == QEvent::KeyPress && watched == edEdit) {
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        const int key = keyEvent->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) edEditKeyPress(kEnter);
        if (historyKey(*keyEvent)) return true;
    } else if (type == QEvent::MouseButtonDblClick) {
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return QMainWindow::eventFilter(watched, event);
        for (int i = 0; i < kGridColumns; ++i)
            if (watched == filterTitles[static_cast<std::size_t>(i)]) titleDblClick(i);
    } else if (type == QEvent::FocusIn || type == QEvent::KeyPress) {
        for (QLineEdit* field : filterFields) {
            if (watched != field) continue;
            if (type == QEvent::FocusIn)
                lFSheetEnter();
            else
                lFSheetKeyDown(static_cast<QKeyEvent*>(event)->key());
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Show events come again whenever the window is hidden and shown; start-up work and the first
    // load must run once.
    if (shown_) return;
    shown_ = true;
    FormShow();
}

void TfmMain::closeEvent(QCloseEvent* event) {
    bool CanClose = false;
    FormCloseQuery(CanClose);
    if (CanClose)
        event->accept();
    else
        event->ignore();
}

// --- Commands ---

bool TfmMain::runCommand(const std::function<void()>& command) {
    // Commands do not nest. A message box inside a command runs its own event loop, so a menu
    // entry or the refresh timer can arrive in the middle of one. It is refused with false, and
    // the caller chooses whether to drop the work or leave it in columnsDue_ or refreshDue_.
    if (busy_) return false;
    busy_ = true;
    try {
        command();
    } catch (...) {
        // Without this, one escaped exception would leave every later command refused. Postponed
        // work keeps its flag and runs after the next command that ends normally.
        busy_ = false;
        throw;
    }
    busy_ = false;
    // Columns go before the refresh, which reads the columns and the moves that applyColumns
    // prepares. If a column was ticked and the filter timer fired during the same command, one
    // refresh serves both.
    if (columnsDue_) {
        columnsDue_ = false;
        applyColumns();
        refreshDue_ = true;
    }
    if (refreshDue_) {
        refreshDue_ = false;
        RefreshGrid();
    }
    return true;
}

// --- Start-up, open, save, exit ---

void TfmMain::FormShow() {
    for (int col = 0; col < kGridColumns; ++col) model_->setHeader(col, kHeaderTexts[col]);
    model_->setHeader(kUserColumn, kHeaderTexts[kUserColumn], kUserFieldTip);
    filterTitles[kUserColumn]->setToolTip(kUserFieldTip);
    showSelection();
    if (!firstArgument_.empty()) runCommand([this] { loadRoot(firstArgument_); });
}

void TfmMain::loadRoot(const std::string& fileName) {
    SetCaption(lCurrentTitle, "-");
    // The load may free every record; the table must not show them meanwhile (a message
    // box shown during the load lets the table paint).
    rows_.reset();
    model_->allChanged();
    std::string failure;
    // beforeLoad and afterLoad must bracket the load: the sort method goes in before the old
    // document is replaced and comes back fit for the new one.
    namedColumns->beforeLoad(SortMethod, doc_);
    port_->holdLog();
    try {
        LoadSheet(doc_, *port_, fileName);
    } catch (const std::exception& e) {
        // The failure is only kept here, so that the log is flushed and the table rebuilt from
        // whatever was loaded before the error box opens and lets the window paint.
        failure = e.what();
    }
    port_->flushLog();
    SortMethod = namedColumns->afterLoad(SortMethod, doc_);
    applyColumns();
    historyAfterLoad();
    RefreshGrid();
    if (!failure.empty()) dialogs_->errorReport(failure);
}

void TfmMain::Open1Click() {
    runCommand([this] {
        const std::optional<std::string> fileName = dialogs_->chooseOpenFile();
        if (!fileName) return;
        // Asked after the file is chosen, so cancelling the file dialog never raises the question.
        // Any answer but Yes keeps the present document.
        if (port_->unsaved() &&
            dialogs_->message(kDiscardQuestion, kDiscardTitle, kFlagsYesNo) != kAnswerYes)
            return;
        loadRoot(*fileName);
    });
}

void TfmMain::Save1Click() {
    runCommand([this] {
        try {
            historyBeforeSave();
            if (SaveSchematics(doc_, *port_).refused) port_->log(kNothingSaved);
            // A save answered No, or one that failed, leaves the document unsaved.
            if (!port_->unsaved()) historyAfterSave();
        } catch (const std::exception& e) {
            dialogs_->errorReport(e.what());
        }
    });
}

// Shows what Save would write now; its Save button runs the ordinary save.
void TfmMain::Reviewchanges1Click() {
    runCommand([this] {
        if (!port_->unsaved()) return;
        std::vector<FilePlan> plans;
        try {
            plans = PlanSave(doc_, *port_);
        } catch (const std::exception& e) {
            dialogs_->errorReport(e.what());
            return;
        }
        auto* fmReview = new TfmReview(plans, savedTexts_.changes(doc_), this);
        connect(fmReview, &TfmReview::saveRequested, this, &TfmMain::Save1Click);
        // show() returns at once, so this command ends while the window stays open and its Save
        // button can start a command of its own.
        fmReview->show();
    });
}

void TfmMain::FormCloseQuery(bool& CanClose) {
    // When runCommand refuses, the lambda does not run and this false makes closeEvent ignore the
    // close. Otherwise a document without changes closes with no question, and one with changes
    // needs a Yes.
    CanClose = false;  // not while a command runs
    runCommand([this, &CanClose] {
        CanClose = !port_->unsaved() ||
                   dialogs_->message(kExitQuestion, kExitTitle, kFlagsYesNo) == kAnswerYes;
    });
}

void TfmMain::Exit1Click() {
    close();
}

void TfmMain::About1Click() {
    if (!fmAbout_) return;
    fmAbout_->show();
    fmAbout_->raise();
    fmAbout_->activateWindow();
}

// --- Table refresh and filter bar ---

FilterTexts TfmMain::filterTexts() const {
    FilterTexts texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = filterFields[i]->text().toUtf8().toStdString();
    return texts;
}

// The grid shows the six columns and the chosen named ones. The next refresh moves the
// cursor and the selection with their columns.
void TfmMain::applyColumns() {
    // Headers past the fixed columns are dropped and set again from the chosen names, the first of
    // them at position kGridColumns.
    model_->keepHeaders(kGridColumns);
    const std::vector<std::string> names = namedColumns->chosenNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        model_->setHeader(kGridColumns + static_cast<int>(i), names[i]);
    rows_.setColumns(namedColumns->columns());  // the view takes them at the next reload

    // A column is known by its id and name together. Fixed columns differ by id; the named ones
    // all carry kFirstNamedColumn here, so only the name tells them apart.
    std::vector<std::pair<ColumnId, std::string>> shown;
    shown.reserve(kGridColumns + names.size());
    for (int col = 0; col < kGridColumns; ++col) shown.emplace_back(col, "");
    for (const std::string& name : names) shown.emplace_back(kFirstNamedColumn, name);
    ColumnMap moves;
    moves.reserve(shownColumns_.size());
    // With named columns A and B at 6 and 7, hiding A gives -1 for old column 6 and 6 for old
    // column 7; the fixed columns map to themselves.
    for (const auto& column : shownColumns_) {
        auto to = std::find(shown.begin(), shown.end(), column);
        moves.push_back(to == shown.end() ? -1 : static_cast<int>(to - shown.begin()));
    }
    // A second change before the refresh is chained onto the first, so the map still starts from
    // what the view shows. If A is hidden and then shown again before B, B goes 7 to 6 and then 6
    // to 7, ending at 7, while A stays -1. Each pending target is a position in shownColumns_,
    // which is why it can index moves.
    if (columnMoves_) {  // the view still shows the columns before the pending change
        for (int& to : *columnMoves_)
            if (to >= 0) to = moves[static_cast<std::size_t>(to)];
    } else if (!shownColumns_.empty()) {
        // On the first call shownColumns_ is empty and no map is made, as there are no earlier
        // columns to follow.
        columnMoves_ = std::move(moves);
    }
    shownColumns_ = std::move(shown);
}

// A named column was shown or hidden. A View entry ticked while a command runs (inside its
// message box) takes effect when the command ends.
void TfmMain::columnsChanged() {
    if (!runCommand([this] {
            applyColumns();
            RefreshGrid();
        }))
        columnsDue_ = true;
}

void TfmMain::Fitcolumnstocontents1Click() {
    sgGrid->resizeColumnsToContents();
}

// Lists every named field with the number of components that have it; ticking a name shows
// its column at once.
void TfmMain::Columns1Click() {
    runCommand([this] {
        const std::vector<std::size_t> counts = NamedFieldCounts(doc_);
        std::vector<TfmColumns::Entry> entries;
        for (const std::string& name : doc_.fieldNames().scanOrder()) {
            // The names come from the same table that is searched, so find has to succeed; its
            // index also picks the count.
            const std::uint32_t index = *doc_.fieldNames().find(name);
            entries.push_back({name, counts[index], namedColumns->chosen(name)});
        }
        auto* fmColumns = new TfmColumns(entries, this);
        connect(fmColumns, &TfmColumns::toggled, this, [this](const QByteArray& name) {
            // The name is looked up at each tick, since the window outlives this command. A name
            // without an action is ignored.
            if (QAction* entry = namedColumns->entry(name.toStdString()))
                namedColumns->Fieldname1Click(entry);
        });
        fmColumns->show();
    });
}

// Adds an empty column for a field that the hierarchy may not have yet.
void TfmMain::Addfieldcolumn1Click() {
    runCommand([this] {
        const std::optional<std::string> name = dialogs_->askText(kNewFieldLabel, kNewFieldTitle);
        if (!name) return;
        if (const std::string refusal = NewFieldNameRefusal(*name); !refusal.empty()) {
            dialogs_->message(refusal, kEditorTitle, kFlagsOk);
            return;
        }
        // This command is still running, so a columnsChanged signal from here is postponed through
        // columnsDue_ and the new column appears when the command ends.
        namedColumns->addField(*name, doc_);
    });
}

void TfmMain::RefreshGrid() {
    std::string caption;
    const std::optional<ColumnMap> moves = std::move(columnMoves_);
    // Moving from an optional leaves it engaged. Without the reset the next applyColumns would
    // chain onto an emptied map and lose its own moves.
    columnMoves_.reset();
    // Taken before the reload, because moves is indexed by the old positions.
    const int before = sgGrid->currentCol();
    sgGrid->keepCursorAcross(
        [&] {
            // The rows are rebuilt and the model reloaded inside this callback, so that the cursor
            // and selection are saved before and restored after. No selectCell is signalled, so
            // text being typed in the edit field survives a filter refresh.
            ColumnFilters filters;
            const FilterTexts six = filterTexts();
            for (int col = 0; col < kGridColumns; ++col)
                filters.emplace_back(col, six[static_cast<std::size_t>(col)]);
            namedColumns->addFilters(filters);
            // The qualifier is needed: the member function of the same name hides the free one.
            caption = zelvane::RefreshGrid(doc_, rows_, filters, SortMethod);
            model_->reload();
        },
        moves ? &*moves : nullptr, kRefColumn);
    SetCaption(lCompCount, QString::fromStdString(caption));
    const SortOrder order = SortOrderOf(SortMethod);
    sgGrid->showSortColumn(rows_.columnOf(order.column), order.descending);

    if (moves) {
        // Columns came or went: the remembered copy-from cell and block follow their
        // columns (the mode ends when one went away), and the edit field follows a current
        // cell whose column went away.
        CellRect copyCell{CopyCol, CopyRow, CopyCol, CopyRow};
        // MapColumns rewrites the rectangle it is given. If column 6 goes away, a copy-from cell
        // in column 7 becomes column 6. The else branch also runs when the mode is off, where
        // hiding the label changes nothing.
        if (copyMode() && MapColumns(*moves, copyCell) && MapColumns(*moves, CopySel))
            CopyCol = copyCell.left;
        else
            lCopyfrom->hide();
        // Only the column matters here; row 1 is a filler. When the column went away, the cursor
        // was moved to kRefColumn silently, so the handler is called by hand to load the edit
        // field and its hint.
        CellRect current{before, 1, before, 1};
        if (!MapColumns(*moves, current))
            sgGridSelectCell(sgGrid->currentCol(), sgGrid->currentRow());
    }
    showSelection();
}

// The status line: what the next ENTER or paste writes into.
void TfmMain::showSelection() {
    const CellRect sel = sgGrid->selectionRect();
    // A column without a title is named by its position counted from 1, so column 6 reads as 7; a
    // negative column stays empty.
    const std::string text = SelectionSummary(rows_, sel, [this](int col) {
        const std::string title = model_->header(col);
        return title.empty() && col >= 0 ? std::to_string(col + 1) : title;
    });
    lSelection->setText(DisplayText(text));
}

void TfmMain::lfUserChange() {
    // A running timer is not restarted. Changes at 0, 300 and 600 ms give one refresh at 700 ms
    // with the text as it is then; a change at 800 ms starts the next wait.
    if (!tmRefresh->isActive()) {
        tmRefresh->setInterval(kRefreshDelayMs);
        tmRefresh->start();
    }
    lCopyfrom->hide();
}

void TfmMain::tmRefreshTimer() {
    // Stopped first, so that the next filter change finds it inactive and can start it again.
    tmRefresh->stop();
    if (busy_)
        refreshDue_ = true;  // runs when the command ends
    else
        RefreshGrid();
}

void TfmMain::lFSheetKeyDown(int key) {
    if (key == Qt::Key_Up || key == Qt::Key_Down) sgGrid->setFocus();
}

void TfmMain::clearFilter(int index) {
    // The refresh comes through textChanged and the timer, like typed text; a field that is
    // already empty signals nothing.
    filterFields[static_cast<std::size_t>(index)]->setText("");
}

void TfmMain::Label1DblClick() {
    clearFilter(0);
}
void TfmMain::Label2DblClick() {
    clearFilter(1);
}
void TfmMain::Label3DblClick() {
    clearFilter(2);
}
void TfmMain::Label4DblClick() {
    clearFilter(3);
}
void TfmMain::Label5DblClick() {
    clearFilter(4);
}
void TfmMain::Label6DblClick() {
    clearFilter(5);
}

void TfmMain::SpeedButton12Click(QToolButton* sender) {
    runCommand([this, sender] {
        // Each sort button carries its method in the "tag" property. Sorting may put another
        // component under the unmoved cursor without a selectCell signal, so the edit field is
        // reloaded here.
        SortMethod = sender->property("tag").toInt();
        RefreshGrid();
        setEditBytes(std::string(rows_.cell(sgGrid->currentCol(), sgGrid->currentRow())));
    });
}

// --- Bulk editing ---

void TfmMain::setEditBytes(std::string bytes) {
    // The cell's bytes are kept beside the text shown for them, and the text is made before the
    // bytes are moved away. editBytes compares against editShown_, so the two must change
    // together.
    editShown_ = DisplayText(bytes);
    editFromCell_ = std::move(bytes);
    edEdit->setText(editShown_);
    editSettled_ = editShown_;
}

std::string TfmMain::editBytes() const {
    const QString shown = edEdit->text();
    // Untouched text gives back the cell's own bytes, so nothing lost in display is lost on
    // writing. Only the texts are compared: a letter typed and deleted again counts as untouched.
    if (shown == editShown_) return editFromCell_;
    return shown.toUtf8().toStdString();
}

void TfmMain::sgGridSelectCell(int ACol, int ARow) {
    const bool editable = ACol >= kFirstEditableColumn;
    edEdit->setVisible(editable);
    SetCaption(Label8, editable ? kWriteHere : kReadOnlyHere);
    std::string text(rows_.cell(ACol, ARow));
    // In copy-from mode each cell that becomes current, the clicked one included, leaves its text
    // here for the mouse release to use.
    if (copyMode()) CopyText = text;
    setEditBytes(std::move(text));
}

void TfmMain::sgGridKeyPress(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    // The edit field is hidden on read-only columns, so keys typed there are dropped.
    if (edEdit->isHidden()) return;
    // A key sent to the grid after an earlier one moved the focus follows that one.
    if (QApplication::focusWidget() != edEdit) {
        edEdit->selectAll();
        edEdit->setFocus();
    }
    // Typed at once, replacing the selected text: keys typed after it are still queued and
    // reach the edit field behind it. ENTER runs the ENTER step, Backspace empties the field.
    QKeyEvent typed(QEvent::KeyPress, key, modifiers, text);
    // sendEvent delivers before it returns, which lets the event live on the stack; postEvent
    // would need one from the heap. It passes through eventFilter like a real key.
    QCoreApplication::sendEvent(edEdit, &typed);
}

void TfmMain::Selecteditcell1Click() {
    if (!edEdit->isHidden()) edEdit->setFocus();
}

void TfmMain::edEditKeyPress(char Key) {
    if (Key != kEnter) return;
    runCommand([this] { enterStep(); });
}

void TfmMain::enterStep() {
    const CellRect sel = sgGrid->selectionRect();
    // ApplyEdit is given the step to record the edit in. The step is pushed only when ApplyEdit
    // returns true; otherwise it is dropped and the text does not count as settled.
    EditStep step = history_.newStep();
    // Other rows of the edited components show the new text too.
    if (ApplyEdit(doc_, rows_, sel, editBytes(), *port_, &step)) {
        model_->cellsChanged({sel.left, 1, sel.right, rows_.rowCount()});
        pushStep(std::move(step));
        editSettled_ = edEdit->text();
    }
}

// --- Copy-from mode ---

bool TfmMain::copyMode() const {
    // The label itself is the mode flag. isHidden asks for its own state, whereas isVisible would
    // also be false while the window is not shown.
    return !lCopyfrom->isHidden();
}

void TfmMain::Copyfieldfrom1Click() {
    runCommand([this] {
        // Remembers where the copied text is to go. The cell to copy from is whichever one is
        // clicked next.
        CopyCol = sgGrid->currentCol();
        CopyRow = sgGrid->currentRow();
        CopySel = sgGrid->selectionRect();
        lCopyfrom->show();
    });
}

void TfmMain::sgGridMouseUp(bool onCell) {
    if (!copyMode() || !onCell) return;
    runCommand([this] {
        // Copied out first: moving the cursor back signals selectCell, which overwrites CopyText
        // while the mode is on. If the clicked cell holds 10k and the target 22k, CopyText ends as
        // 22k and picked still holds 10k.
        std::string picked = CopyText;
        sgGrid->setCurrentCol(CopyCol);
        sgGrid->setCurrentRow(CopyRow);
        // The block is set after the cursor, since moving the current cell of a table view
        // normally changes the selection. The picked text goes in last, over the target's own text
        // loaded by those moves.
        sgGrid->setSelectionRect(CopySel);
        setEditBytes(std::move(picked));
        enterStep();  // the ENTER step of edEditKeyPress, within this command
        lCopyfrom->hide();
    });
}

void TfmMain::Cancelcopyfrom1Click() {
    lCopyfrom->hide();
}

void TfmMain::lFSheetEnter() {
    // Focus entering a filter field, the edit field or the log ends copy-from mode. Typing over an
    // editable cell does so too, because sgGridKeyPress focuses the edit field.
    lCopyfrom->hide();
}

}  // namespace zelvane
