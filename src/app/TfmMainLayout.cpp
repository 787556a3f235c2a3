// Building the main window's controls: menu, panels, filter bar, grid and log pane.
#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <limits>

#include "GridModel.h"
#include "NamedColumns.h"
#include "StringGrid.h"
#include "TfmMain.h"
#include "WindowParts.h"

namespace zelvane {

namespace {

// The top and bottom panels have fixed heights, so at the starting size the table panel gets 640 -
// 161 - 74 = 405 pixels. Inside the top panel the filter bar covers 64 to 124, which leaves 4
// pixels before edEdit at 128. Changing one of these numbers means checking its neighbours.
constexpr int kClientWidth = 870;
constexpr int kClientHeight = 640;
constexpr int kTopHeight = 161;
constexpr int kBottomHeight = 74;
constexpr int kFilterTop = 64;
constexpr int kFilterHeight = 60;

const char* const kCaption = "Zelvane by Corvand Electronics (https://www.corvand.example)";

// One fixed filter panel: the object names of the frame, its title label and its field, the text
// shown, and the position in pixels within the filter bar.
struct FilterPanel {
    const char* panel;
    int left;
    int width;
    const char* title;
    const char* titleText;
    const char* field;
};

// The row number is the column index shared by filterPanels, filterTitles and filterFields, so the
// row order matters. The last panel ends at 678 + 137 = 815, inside the 870 pixels of the bar.
// With fewer rows than kGridColumns the remaining ones would hold null names and zero widths.
constexpr FilterPanel kFilterPanels[kGridColumns] = {
    {"pnSheet", 6, 105, "Label1", "Sheet", "lFSheet"},
    {"Panel1", 118, 105, "Label2", "Ref", "lFRef"},
    {"Panel2", 230, 105, "Label3", "Part", "lFPart"},
    {"Panel3", 342, 129, "Label4", "Value", "lfValue"},
    {"Panel4", 486, 185, "Label5", "FootPrint", "lfFootpr"},
    {"Panel5", 678, 137, "Label6", "User", "lfUser"},
};

// Changes one role in a copy of the widget's palette, so colours set earlier stay. On a label, the
// Window role becomes visible once autoFillBackground is on, which the callers switch on
// themselves.
void SetColour(QWidget* w, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = w->palette();
    palette.setColor(role, colour);
    w->setPalette(palette);
}

// The parent may be null: the three main panels start without one and get it when buildWindow adds
// them to its layout.
QFrame* MakePanel(QWidget* parent, const char* name) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    return panel;
}

// A label at (left, top) that takes the width of its text and the given height.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int left, int top,
                  int height, const QFont& font) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);  // titles and paths may hold '<' and '&'
    label->setText(text);
    label->setFont(font);
    // The width is measured once, so text and font must be set before it. A longer text set later
    // does not widen the label by itself.
    label->setGeometry(left, top, label->sizeHint().width(), height);
    return label;
}

QLineEdit* MakeField(QWidget* parent, const char* name, const QRect& geometry, const QFont& font) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setFont(font);
    field->setGeometry(geometry);
    return field;
}

// The number goes into the object name, while the tag is handed to MakeSortButton; the two count
// differently.
QToolButton* MakeSpeedButton(QWidget* parent, int number, int tag, const char* caption, int left,
                             int fontPixels) {
    QToolButton* button = MakeSortButton(parent, caption, left, fontPixels, tag);
    button->setObjectName(QString("SpeedButton%1").arg(number));
    return button;
}

}  // namespace

// The order of steps matters: the menu and the top panel create View1, Fitcolumnstocontents1 and
// sbFilters, which NamedColumns receives near the end.
void TfmMain::buildWindow() {
    setObjectName("fmMain");
    setWindowTitle(kCaption);
    setFont(Face(11));
    buildMenu();

    auto* client = new QWidget(this);
    auto* stack = new QVBoxLayout(client);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(buildTopPanel());
    // The stretch of 1 gives the table all height that the two fixed panels leave, also when the
    // window grows.
    stack->addWidget(buildGridPanel(), 1);
    stack->addWidget(buildBottomPanel());
    setCentralWidget(client);

    tmRefresh = new QTimer(this);
    tmRefresh->setObjectName("tmRefresh");
    tmRefresh->setTimerType(Qt::PreciseTimer);  // a coarse timer may fire 5 % early

    // Qt links tab stops within one window, so the panels must already sit in the central widget.
    buildTabOrder();
    namedColumns = new NamedColumns(*this, View1, Fitcolumnstocontents1, sbFilters);
    // The menu bar's height is added on top, so that the area below it starts at the full 640
    // pixels.
    resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    move(237, 128);
}

void TfmMain::buildMenu() {
    QMenuBar* MainMenu1 = menuBar();
    MainMenu1->setObjectName("MainMenu1");
    // Adds an entry that the menu owns and returns it for the member that keeps it. Without a
    // shortcut argument the key sequence is empty and no key triggers the entry.
    auto item = [this](QMenu* menu, const char* name, const char* caption,
                       const QKeySequence& shortcut = {}) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(name);
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);  // shortcuts act wherever the focus is in this window
        return action;
    };

    QMenu* File1 = MainMenu1->addMenu("&File");
    File1->setObjectName("File1");
    Open1 = item(File1, "Open1", "&Open", QKeySequence(Qt::CTRL | Qt::Key_O));
    Save1 = item(File1, "Save1", "&Save", QKeySequence(Qt::CTRL | Qt::Key_S));
    Reviewchanges1 =
        item(File1, "Reviewchanges1", "Review changes\u2026", QKeySequence(Qt::CTRL | Qt::Key_D));
    Reviewchanges1->setEnabled(false);  // while there are unsaved changes
    File1->addSeparator()->setObjectName("N1");
    Exit1 = item(File1, "Exit1", "E&xit", QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* Edit1 = MainMenu1->addMenu("&Edit");
    Edit1->setObjectName("Edit1");
    Selecteditcell1 = item(Edit1, "Selecteditcell1", "&Select edit cell", Qt::Key_F8);
    Copyfieldfrom1 = item(Edit1, "Copyfieldfrom1", "&Copy text from...", Qt::Key_F7);
    Cancelcopyfrom1 = item(Edit1, "Cancelcopyfrom1", "Cancel copy from", Qt::Key_Escape);
    // Undo, Redo, Copy and Paste are inserted before the first entry already present, so they end
    // up above the three added here.
    buildHistoryMenu(Edit1);

    View1 = MainMenu1->addMenu("&View");
    View1->setObjectName("View1");
    Columns1 = item(View1, "Columns1", "Columns\u2026");
    Addfieldcolumn1 = item(View1, "Addfieldcolumn1", "Add field column\u2026");
    View1->addSeparator();
    Fitcolumnstocontents1 = item(View1, "Fitcolumnstocontents1", "Fit columns to contents");

    QMenu* N2 = MainMenu1->addMenu("?");
    N2->setObjectName("N2");
    About1 = item(N2, "About1", "About...");
}

QFrame* TfmMain::buildTopPanel() {
    pnTop = MakePanel(nullptr, "pnTop");
    pnTop->setFixedHeight(kTopHeight);

    lCurrentTitle = MakeLabel(pnTop, "lCurrentTitle", "No file", 6, 6, 19, Face(16, true));
    lCurrentFile = MakeLabel(pnTop, "lCurrentFile", "No file", 110, 8, 15, Face(13));
    Label9 = MakeLabel(pnTop, "Label9",
                       "Filter components: write pattern to match in fields below (no special "
                       "chars=simple substring; ?=char, *=any; #=digits. So C#=all capacitors)",
                       6, 30, 13, Face(11));
    Label10 = MakeLabel(pnTop, "Label10",
                        "Click the arrows to change sorting; dbl-click on filter name to clear "
                        "its field",
                        6, 46, 13, Face(11));
    lCompCount = MakeLabel(pnTop, "lCompCount", "0 matching components", 430, 46, 13, Face(11));
    SetColour(lCompCount, QPalette::WindowText, QColor(128, 0, 0));
    // Filled with the button colour, the counter covers whatever lies beneath it, such as the end
    // of Label10 if that text reaches x = 430 on the same row.
    SetColour(lCompCount, QPalette::Window, lCompCount->palette().color(QPalette::Button));
    lCompCount->setAutoFillBackground(true);

    // The filter bar scrolls sideways when the panels of named columns do not fit.
    sbFilters = new QScrollArea(pnTop);
    sbFilters->setObjectName("sbFilters");
    sbFilters->setFrameShape(QFrame::NoFrame);
    // No scroll bar is drawn in either direction, as one would take room from the 60-pixel strip.
    // The contents can still be moved by code.
    sbFilters->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sbFilters->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sbFilters->setGeometry(0, kFilterTop, kClientWidth, kFilterHeight);
    auto* pnFilters = new QWidget;
    pnFilters->setObjectName("pnFilters");
    pnFilters->resize(kClientWidth, kFilterHeight);
    for (int i = 0; i < kGridColumns; ++i)
        buildFilterPanel(pnFilters, i, kFilterPanels[i].left, kFilterPanels[i].width);
    // The scroll area takes ownership of pnFilters and, by default, leaves its size alone. The bar
    // can therefore be wider than the visible part, which is what makes sideways scrolling
    // possible.
    sbFilters->setWidget(pnFilters);

    Label7 = MakeLabel(pnTop, "Label7", "Select cells, then write here: ", 6, 134, 13, Face(11));
    edEdit = MakeField(pnTop, "edEdit", QRect(176, 128, 249, 25), Face(13, true));
    // QLineEdit's default limit of 32767 characters would cut longer texts when they are put into
    // the field.
    edEdit->setMaxLength(std::numeric_limits<int>::max());  // a field text may be long
    Label8 = MakeLabel(pnTop, "Label8",
                       "...then press ENTER to update (or you can copy from another with F7)", 430,
                       134, 13, Face(11));
    return pnTop;
}

// Builds the panel for one column and stores its controls under that index, which must be from 0
// to kGridColumns - 1. Names and title come from the table, the position from the arguments.
void TfmMain::buildFilterPanel(QWidget* parent, int index, int left, int width) {
    const FilterPanel& panelDef = kFilterPanels[index];
    QFrame* panel = MakePanel(parent, panelDef.panel);
    panel->setGeometry(left, 0, width, kFilterHeight);
    filterPanels[static_cast<std::size_t>(index)] = panel;

    auto* title = new QLabel(panelDef.titleText, panel);
    title->setObjectName(panelDef.title);
    title->setTextFormat(Qt::PlainText);
    // The title fits between the two sort buttons: at width 105 it runs from 30 to 69, and the
    // right button starts at 73.
    title->setGeometry(30, 2, width - 66, 25);
    title->setAlignment(Qt::AlignCenter);
    title->setFont(Face(13, true));
    SetColour(title, QPalette::Window, QColor(192, 220, 192));
    title->setAutoFillBackground(true);
    filterTitles[static_cast<std::size_t>(index)] = title;

    // Each column has two neighbouring slots, "^" then "v". Index 5 fills slots 10 and 11 with
    // SpeedButton11 and SpeedButton12, whose tags are 6 and 16: the tags of a pair differ by 10.
    speedButtons[static_cast<std::size_t>(2 * index)] =
        MakeSpeedButton(panel, 2 * index + 1, index + 1, "^", 2, 24);
    speedButtons[static_cast<std::size_t>(2 * index + 1)] =
        MakeSpeedButton(panel, 2 * index + 2, index + 11, "v", width - 32, 16);

    filterFields[static_cast<std::size_t>(index)] =
        MakeField(panel, panelDef.field, QRect(2, 30, width - 9, 25), Face(13));
}

QFrame* TfmMain::buildGridPanel() {
    pnGrid = MakePanel(nullptr, "pnGrid");
    auto* fill = new QVBoxLayout(pnGrid);
    fill->setContentsMargins(0, 0, 0, 0);

    sgGrid = new StringGrid(pnGrid);
    sgGrid->setObjectName("sgGrid");
    // The model is built over rows_ and kept in model_, through which the edit, paste and undo
    // code reports changed cells to the view.
    model_ = new GridModel(rows_, this);
    sgGrid->setModel(model_);
    // Comes after setModel, because there is no cell to start at before the table has a model.
    sgGrid->startAtFirstCell();
    fill->addWidget(sgGrid);

    lSelection = new QLabel(pnGrid);
    lSelection->setObjectName("lSelection");
    // By default a QLabel guesses from the content whether it is rich text; plain text shows every
    // character as it is.
    lSelection->setTextFormat(Qt::PlainText);
    lSelection->setFont(Face(11));
    lSelection->setContentsMargins(4, 1, 4, 1);
    fill->addWidget(lSelection);
    return pnGrid;
}

QFrame* TfmMain::buildBottomPanel() {
    pnBot = MakePanel(nullptr, "pnBot");
    pnBot->setFixedHeight(kBottomHeight);

    mmLog = new QPlainTextEdit(pnBot);
    mmLog->setObjectName("mmLog");
    mmLog->setFont(Face(11));
    mmLog->setGeometry(0, 0, 465, 73);
    // With the bar permanently present, the wrapping width stays the same when the log outgrows
    // its height.
    mmLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmLog->setLineWrapMode(QPlainTextEdit::WidgetWidth);  // long file names stay readable
    mmLog->setTabChangesFocus(true);                      // Tab goes on to the check box

    ckFPInvisible = new QCheckBox("Make all footprints invisible in eeschema", pnBot);
    ckFPInvisible->setObjectName("ckFPInvisible");
    ckFPInvisible->setFont(Face(11));
    ckFPInvisible->setGeometry(478, 30, 303, 24);

    lCopyfrom = MakeLabel(pnBot, "lCopyfrom", "Click on a cell to copy text", 598, 6, 13, Face(11));
    SetColour(lCopyfrom, QPalette::WindowText, QColor(255, 0, 0));
    // An explicit hide keeps the hint invisible when the window is shown, since child widgets
    // otherwise appear with their parent.
    lCopyfrom->hide();
    return pnBot;
}

// Links the controls pairwise, each call continuing from the last one: the filter fields from left
// to right, then edEdit, the table, the log and the check box. A new control belongs at its place
// in this chain, for example between lfUser and edEdit.
void TfmMain::buildTabOrder() {
    QWidget* previous = filterFields[0];
    auto next = [&previous](QWidget* w) {
        QWidget::setTabOrder(previous, w);
        previous = w;
    };
    for (int i = 1; i < kGridColumns; ++i) next(filterFields[static_cast<std::size_t>(i)]);
    next(edEdit);
    next(sgGrid);
    next(mmLog);
    next(ckFPInvisible);
}

}  // namespace zelvane
