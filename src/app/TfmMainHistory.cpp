// The main window's edit history (undo, redo) and clipboard (copy, paste).
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QUndoCommand>
#include <QUndoStack>
#include <functional>
#include <utility>

#include "DisplayText.h"
#include "GridModel.h"
#include "Paste.h"
#include "QtUserPort.h"
#include "StringGrid.h"
#include "TfmMain.h"

namespace zelvane {

namespace {

// Steps kept for undo; each holds the old texts of every record it wrote.
constexpr int kUndoLimit = 100;
// Longest step description shown in the menu before it is cut.
constexpr int kMenuTextChars = 80;
// The clipboard format of copied cells: their bytes, tab-separated lines as the text.
const char* const kCellsMimeType = "application/x-zelvane-cells";

// One edit step on the window's undo stack. The edit was applied when the step was made,
// so the stack's first call of redo(), at the push, does nothing.
class EditCommand : public QUndoCommand {
  public:
    using Apply = std::function<void(const EditStep&, bool undo)>;
    EditCommand(EditStep step, Apply apply)
        : QUndoCommand(DisplayText(step.description())),
          step_(std::move(step)),
          apply_(std::move(apply)) {}

    void undo() override { apply_(step_, true); }
    void redo() override {
        if (pushed_) apply_(step_, false);
        pushed_ = true;
    }

  private:
    EditStep step_;
    Apply apply_;
    bool pushed_ = false;
};

// A menu caption that names a step: "&" is doubled so that it shows, long texts are cut.
QString MenuText(const QString& verb, const QString& step) {
    if (step.isEmpty()) return verb;
    QString shown = step.size() > kMenuTextChars ? step.left(kMenuTextChars) + "..." : step;
    return verb + " " + shown.replace("&", "&&");
}

}  // namespace

void TfmMain::buildHistoryMenu(QMenu* Edit1) {
    QAction* first = Edit1->actions().value(0);
    auto item = [&](const char* name, const char* caption, Qt::ShortcutContext context) {
        auto* action = new QAction(caption, this);
        action->setObjectName(name);
        action->setShortcutContext(context);
        Edit1->insertAction(first, action);
        return action;
    };
    // Undo and redo act anywhere in the window; a text field that has the focus takes the
    // keys for its own undo first.
    Undo1 = item("Undo1", "&Undo", Qt::WindowShortcut);
    Undo1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    Redo1 = item("Redo1", "&Redo", Qt::WindowShortcut);
    Redo1->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    addAction(Undo1);
    addAction(Redo1);
    Edit1->insertSeparator(first);
    // Copy and paste work on the table: their keys act while it has the focus (the grid adds
    // them in connectHistory), elsewhere the keys stay with the focused field.
    Copy1 = item("Copy1", "C&opy", Qt::WidgetShortcut);
    Copy1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    Paste1 = item("Paste1", "&Paste", Qt::WidgetShortcut);
    Paste1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    Edit1->insertSeparator(first);
}

void TfmMain::connectHistory() {
    undoStack_ = new QUndoStack(this);
    undoStack_->setObjectName("undoStack");
    undoStack_->setUndoLimit(kUndoLimit);
    historyGeneration_ = doc_.generation();
    sgGrid->addAction(Copy1);
    sgGrid->addAction(Paste1);

    connect(Undo1, &QAction::triggered, this, &TfmMain::Undo1Click);
    connect(Redo1, &QAction::triggered, this, &TfmMain::Redo1Click);
    connect(Copy1, &QAction::triggered, this, &TfmMain::Copy1Click);
    connect(Paste1, &QAction::triggered, this, &TfmMain::Paste1Click);
    connect(undoStack_, &QUndoStack::cleanChanged, this,
            [this](bool clean) { port_->setUnsaved(!clean); });
    connect(undoStack_, &QUndoStack::indexChanged, this, &TfmMain::showHistoryState);
    connect(undoStack_, &QUndoStack::undoTextChanged, this, &TfmMain::showHistoryState);
    connect(undoStack_, &QUndoStack::redoTextChanged, this, &TfmMain::showHistoryState);
    showHistoryState();
}

void TfmMain::showHistoryState() {
    Undo1->setText(MenuText("&Undo", undoStack_->undoText()));
    Undo1->setEnabled(undoStack_->canUndo());
    Redo1->setText(MenuText("&Redo", undoStack_->redoText()));
    Redo1->setEnabled(undoStack_->canRedo());
}

void TfmMain::pushStep(EditStep step) {
    savedTexts_.noteStep(step, false);
    undoStack_->push(new EditCommand(std::move(step),
                                     [this](const EditStep& s, bool undo) { applyStep(s, undo); }));
}

void TfmMain::applyStep(const EditStep& step, bool undo) {
    savedTexts_.noteStep(step, undo);
    if (undo)
        history_.undo(step, doc_, rows_, *port_);
    else
        history_.redo(step, doc_, rows_, *port_);
    model_->allChanged();
    // The edit field shows what is now under the cursor.
    setEditBytes(std::string(rows_.cell(sgGrid->currentCol(), sgGrid->currentRow())));
}

// A load replaced the records the steps name: they cannot be undone any more, and the
// document is what the files hold.
void TfmMain::historyAfterLoad() {
    if (doc_.generation() == historyGeneration_) return;
    historyGeneration_ = doc_.generation();
    undoStack_->clear();
    savedTexts_.clear();
    if (port_->unsaved()) port_->setUnsaved(false);
}

// A save that writes anything may rewrite some files and fail on the next: from here on,
// the marks the steps recorded do not tell which records match their files.
void TfmMain::historyBeforeSave() {
    if (!undoStack_->isClean()) history_.saved();
}

// The files now hold the document as it is: this is the state to come back to.
void TfmMain::historyAfterSave() {
    undoStack_->setClean();
    savedTexts_.clear();
}

bool TfmMain::historyKey(const QKeyEvent& key) {
    if (edEdit->text() != editSettled_) return false;  // the field's own undo
    const QKeySequence pressed(key.keyCombination());
    if (Undo1->shortcuts().contains(pressed)) {
        Undo1Click();
        return true;
    }
    if (Redo1->shortcuts().contains(pressed)) {
        Redo1Click();
        return true;
    }
    return false;
}

void TfmMain::Undo1Click() {
    runCommand([this] { undoStack_->undo(); });
}

void TfmMain::Redo1Click() {
    runCommand([this] { undoStack_->redo(); });
}

// The block goes to the clipboard as text for other programs and, beside it, as the cells'
// own bytes, which a paste here takes back unchanged.
void TfmMain::Copy1Click() {
    const CellRect sel = sgGrid->selectionRect();
    const QString text =
        JoinBlock(sel, [this](int col, int row) { return DisplayText(rows_.cell(col, row)); });
    const std::string bytes =
        JoinBlock(sel, [this](int col, int row) { return std::string(rows_.cell(col, row)); });
    auto cells = [&] {
        auto* mime = new QMimeData;
        mime->setText(text);
        mime->setData(kCellsMimeType, QByteArray::fromStdString(bytes));
        return mime;
    };
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(cells(), QClipboard::Clipboard);
    if (clipboard->supportsSelection()) clipboard->setMimeData(cells(), QClipboard::Selection);
}

void TfmMain::Paste1Click() {
    runCommand([this] {
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        std::string text;
        if (mime && mime->hasFormat(kCellsMimeType))
            text = mime->data(kCellsMimeType).toStdString();
        else if (mime)
            text = mime->text().toUtf8().toStdString();
        const CellRect sel = sgGrid->selectionRect();
        EditStep step = history_.newStep();
        if (!ApplyPaste(doc_, rows_, sel, text, *port_, &step)) return;
        model_->cellsChanged({sel.left, 1, sel.right, rows_.rowCount()});
        pushStep(std::move(step));
        setEditBytes(std::string(rows_.cell(sgGrid->currentCol(), sgGrid->currentRow())));
    });
}

}  // namespace zelvane
