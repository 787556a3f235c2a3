#pragma once

#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "BulkEdit.h"
#include "ChangeList.h"
#include "Document.h"
#include "EditHistory.h"
#include "GridRows.h"
#include "RefreshGrid.h"
#include "StringGrid.h"

class QAction;
class QMenu;
class QUndoStack;
class QCheckBox;
class QKeyEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QScrollArea;
class QTimer;
class QToolButton;

namespace zelvane {

class Dialogs;
class GridModel;
class NamedColumns;
class QtUserPort;
class StringGrid;
class TfmAbout;

// The main window: filter bar, edit field, component table and log pane over one open
// schematic hierarchy. Handlers are thin; the work is done by the core.
class TfmMain : public QMainWindow {
    Q_OBJECT
  public:
    // `firstArgument` names the root schematic to load at first show (empty: none).
    // `dialogs` replaces the real message boxes and file dialog (tests); the window does
    // not own it.
    explicit TfmMain(std::string firstArgument, Dialogs* dialogs = nullptr,
                     QWidget* parent = nullptr);
    ~TfmMain() override;

    void setAboutWindow(TfmAbout* about) { fmAbout_ = about; }

    Document& document() { return doc_; }
    // The fields a save would change now, as the review lists them.
    ChangeList pendingChanges() const { return savedTexts_.changes(doc_); }
    const GridRows& gridRows() const { return rows_; }
    int sortMethod() const { return SortMethod; }
    // The bytes that ENTER would write now.
    std::string editBytes() const;

    // Controls, named as their objectName.
    QFrame *pnTop = nullptr, *pnGrid = nullptr, *pnBot = nullptr;
    QLabel *lCurrentTitle = nullptr, *lCurrentFile = nullptr, *Label9 = nullptr, *Label10 = nullptr,
           *lCompCount = nullptr, *Label7 = nullptr, *Label8 = nullptr, *lCopyfrom = nullptr;
    QLabel* lSelection = nullptr;  // under the table: what the next ENTER or paste writes into
    std::array<QFrame*, kGridColumns> filterPanels{};
    std::array<QLabel*, kGridColumns> filterTitles{};           // Label1 .. Label6
    std::array<QLineEdit*, kGridColumns> filterFields{};        // lFSheet .. lfUser
    std::array<QToolButton*, 2 * kGridColumns> speedButtons{};  // SpeedButton1 .. 12
    QLineEdit* edEdit = nullptr;
    StringGrid* sgGrid = nullptr;
    QPlainTextEdit* mmLog = nullptr;
    QCheckBox* ckFPInvisible = nullptr;
    QTimer* tmRefresh = nullptr;
    QScrollArea* sbFilters = nullptr;  // the filter bar: the six panels, then named ones
    QMenu* View1 = nullptr;
    QAction *Fitcolumnstocontents1 = nullptr, *Columns1 = nullptr, *Addfieldcolumn1 = nullptr;
    NamedColumns* namedColumns = nullptr;
    QAction *Open1 = nullptr, *Save1 = nullptr, *Exit1 = nullptr, *Selecteditcell1 = nullptr,
            *Copyfieldfrom1 = nullptr, *Cancelcopyfrom1 = nullptr, *About1 = nullptr,
            *Reviewchanges1 = nullptr;
    QAction *Undo1 = nullptr, *Redo1 = nullptr, *Copy1 = nullptr, *Paste1 = nullptr;
    // The edit history (TfmMainHistory.cpp); its clean state is the unsaved-changes indicator.
    QUndoStack* undoStack() const { return undoStack_; }

    // Handlers.
    void FormShow();
    void FormCloseQuery(bool& CanClose);
    void RefreshGrid();
    void lfUserChange();
    void tmRefreshTimer();
    void lFSheetKeyDown(int key);
    void lFSheetEnter();
    void Label1DblClick();
    void Label2DblClick();
    void Label3DblClick();
    void Label4DblClick();
    void Label5DblClick();
    void Label6DblClick();
    void SpeedButton12Click(QToolButton* sender);
    void sgGridSelectCell(int ACol, int ARow);
    void sgGridKeyPress(int key, Qt::KeyboardModifiers modifiers, const QString& text);
    void sgGridMouseUp(bool onCell);
    void Selecteditcell1Click();
    void edEditKeyPress(char Key);
    void Copyfieldfrom1Click();
    void Cancelcopyfrom1Click();
    void Save1Click();
    void Reviewchanges1Click();
    void Open1Click();
    void Exit1Click();
    void About1Click();
    void Fitcolumnstocontents1Click();
    void Columns1Click();
    void Addfieldcolumn1Click();
    void Undo1Click();
    void Redo1Click();
    void Copy1Click();
    void Paste1Click();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Layout (TfmMainLayout.cpp).
    void buildWindow();
    void buildMenu();
    QFrame* buildTopPanel();
    QFrame* buildGridPanel();
    QFrame* buildBottomPanel();
    void buildFilterPanel(QWidget* parent, int index, int left, int width);
    void buildTabOrder();
    void connectHandlers();

    // Behaviour shared by handlers (TfmMain.cpp).
    // Runs one command (a load, a save, an edit, ...). A command may show a modal box, whose
    // event loop lets timers, clicks and keys through: while it runs no other command starts
    // (it is dropped, and runCommand returns false) and a refresh that comes due waits for
    // its end.
    bool runCommand(const std::function<void()>& command);
    void enterStep();
    void loadRoot(const std::string& fileName);
    void setEditBytes(std::string bytes);
    void clearFilter(int index);
    void titleDblClick(int index);
    bool copyMode() const;
    FilterTexts filterTexts() const;
    void applyColumns();
    void columnsChanged();
    void showSelection();
    // Undo and redo keys pressed in edEdit: the table's history takes them unless the field
    // holds text typed since the last ENTER or cell change. True when they were taken.
    bool historyKey(const QKeyEvent& key);

    // Edit history and clipboard (TfmMainHistory.cpp).
    void buildHistoryMenu(QMenu* Edit1);
    void connectHistory();
    void pushStep(EditStep step);
    void applyStep(const EditStep& step, bool undo);
    void showHistoryState();
    void historyAfterLoad();
    void historyBeforeSave();
    void historyAfterSave();

    Document doc_;
    GridRows rows_;
    GridModel* model_ = nullptr;
    std::unique_ptr<Dialogs> ownDialogs_;
    Dialogs* dialogs_ = nullptr;
    std::unique_ptr<QtUserPort> port_;
    TfmAbout* fmAbout_ = nullptr;
    std::string firstArgument_;
    QUndoStack* undoStack_ = nullptr;
    EditHistory history_;
    SavedTexts savedTexts_;  // what the files hold of every field edited since load or save
    std::uint64_t historyGeneration_ = 0;  // the document's generation the history is about
    bool shown_ = false;
    bool busy_ = false;        // a command runs
    bool refreshDue_ = false;  // the refresh timer fired while it ran
    bool columnsDue_ = false;  // the chosen named columns changed while it ran
    // The columns the view shows, each as its ColumnId (fixed) or its name (named), so that
    // the cursor can follow them when they change, also across a load.
    std::vector<std::pair<ColumnId, std::string>> shownColumns_;
    std::optional<ColumnMap> columnMoves_;  // for the next refresh

    int SortMethod;
    int CopyCol = 0;
    int CopyRow = 0;
    CellRect CopySel;
    std::string CopyText;

    // What the cell (or a copy) put into edEdit: its bytes and the text shown for them.
    std::string editFromCell_;
    QString editShown_;
    // edEdit's text as the last cell change or applied ENTER left it; anything else in the
    // field was typed since.
    QString editSettled_;
};

}  // namespace zelvane
