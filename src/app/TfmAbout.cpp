/*
 * Builds the About window from fixed pixel positions and keeps its text area and button tied to
 * the window's edges. The constructor sets the window's font and first size, then creates the text
 * area, the button and the heading. FollowEdges alone places the text area and the button, from
 * the difference between the present size and the first one; the constructor calls it once and
 * resizeEvent calls it again. It uses both widgets without a check, so they must be created before
 * it runs. The picture and the labels keep the place they get at creation.
 */
#include "TfmAbout.h"

#include <algorithm>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>

#include "AboutPictures.h"

namespace zelvane {

namespace {

// Geometry at the window's first size. The text area keeps its distances to all four edges
// and the button its distances to the right and bottom edges when the window is resized.
constexpr QSize kWindowSize(493, 507);
constexpr QPoint kWindowPos(378, 259);
constexpr QRect kImageRect(8, 8, 138, 110);
constexpr QRect kTextRect(8, 128, 472, 302);
constexpr QRect kButtonRect(406, 445, 75, 25);

// Each entry becomes one line of the text area. Wrapping is off there, so a long sentence has to
// be broken here by hand or the reader must scroll sideways.
const char* const kAboutLines[] = {
    "This program can change values and footprints of components found",
    "in KiCAD schematics. If many components are to be edited, then this",
    "program is more comfortable than kicad itself.",
    "",
    "Open a schematic (main sheet), filter what components to see,",
    "and select the cells (or continuous range of cells) to be set.",
    "",
    "Press F8 to focus the edit field (or start typing normal text),",
    "then press ENTER when done (the cells will be updated).",
    "",
    "You can also copy text from another field, by pressing F7",
    "and then clicking the cell to copy from (or Esc to cancel).",
    "",
    "When done with edits, use the File/Save menu to rewrite",
    "the original schematic (a backup copy will be made beforehand).",
    "",
    "Zelvane is free to use and to pass on to others.",
    "Use it at your own risk: it comes with no warranty of any kind.",
    "",
    "Copyright (C) Corvand Electronics.",
    "",
    "Reports of faults, suggestions and appreciations are welcome at:",
    "zelvane@corvand.example",
};

// Sizes are in pixels, not points, to match the pixel geometry above whatever the screen's DPI.
// The style hint asks Qt for a sans-serif substitute when the family is not installed.
QFont PixelFont(const QString& family, int pixelSize) {
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    return font;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QFont& font,
                  QPoint at) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(font);
    label->move(at);
    // No layout sizes the label, so it is fitted to its text here, after the font is set; the
    // other order would measure the wrong font.
    label->adjustSize();
    return label;
}

}  // namespace

TfmAbout::TfmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName("fmAbout");
    setWindowTitle("About Zelvane");
    setFont(PixelFont("MS Sans Serif", 11));
    resize(kWindowSize);
    move(kWindowPos);

    // The text area comes first: it is first in the tab order, the button second.
    CreateText();
    CreateButton();
    CreateHeading();
    setTabOrder(text_, BitBtn1);
    FollowEdges();
}

void TfmAbout::CreateHeading() {
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(kImageRect);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setAttribute(Qt::WA_TranslucentBackground);
    Image1->setPixmap(
        CorvandLogo().scaled(kImageRect.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));

    // font() is the window's own font, so the constructor must call setFont before this; the
    // headings share its family and differ in size.
    QFont title = PixelFont(font().family(), 19);
    title.setBold(true);
    title.setUnderline(true);
    QFont subtitle = PixelFont(font().family(), 16);
    subtitle.setBold(true);
    const QFont body = PixelFont(font().family(), 13);

    Label1 = MakeLabel(this, "Label1", "Zelvane", title, {160, 8});
    Label2 = MakeLabel(this, "Label2", "A KiCAD schematic editor", subtitle, {160, 32});
    lVersion = MakeLabel(this, "lVersion", "Version 1.0", body, {160, 56});
    Label3 = MakeLabel(this, "Label3", "Corvand Electronics", body, {160, 80});
    Label4 = MakeLabel(this, "Label4", "https://www.corvand.example", font(), {160, 96});
}

void TfmAbout::CreateText() {
    // The window itself is named fmAbout, so its text area takes a distinct name: lookups by
    // object name must find one widget each.
    text_ = new QPlainTextEdit(this);
    text_->setObjectName("fmAboutText");
    text_->setFont(PixelFont("Arial", 13));
    text_->setReadOnly(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QStringList lines;
    for (const char* line : kAboutLines) lines << QString::fromUtf8(line);
    text_->setPlainText(lines.join('\n'));
}

void TfmAbout::CreateButton() {
    BitBtn1 = new QPushButton(DoorIcon(), "&Ok", this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setIconSize(QSize(18, 18));
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &TfmAbout::BitBtn1Click);
}

void TfmAbout::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FollowEdges();
}

void TfmAbout::FollowEdges() {
    // At 593 x 557, grown is 100 x 50: the text area becomes 572 x 352 and the button moves to
    // (506, 495) with its size unchanged. Below the first size grown is negative, and max stops
    // the text area's width at 0 once the window is narrower than 21.
    const QSize grown = size() - kWindowSize;
    text_->setGeometry(kTextRect.x(), kTextRect.y(), std::max(0, kTextRect.width() + grown.width()),
                       std::max(0, kTextRect.height() + grown.height()));
    BitBtn1->setGeometry(
        QRect(kButtonRect.topLeft() + QPoint(grown.width(), grown.height()), kButtonRect.size()));
}

void TfmAbout::BitBtn1Click() {
    close();
}

}  // namespace zelvane
