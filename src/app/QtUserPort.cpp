/*
 * Passes the core's output to the window's widgets and reads state back from them. The unsaved
 * state is stored nowhere but in the colour of the title label. While holding is on, log lines
 * gather in one string, so holdLog() needs a later flushLog() to show them and return to direct
 * output.
 */
#include "QtUserPort.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>

#include "Dialogs.h"
#include "DisplayText.h"
#include "LabelCaption.h"

namespace zelvane {

namespace {

constexpr int kFileLabelGap = 12;
const QColor kUnsavedRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

void SetTextColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

}  // namespace

void QtUserPort::log(const std::string& line) {
    if (!holding_) {
        w_.mmLog->appendPlainText(DisplayText(line));
        return;
    }
    if (!held_.isEmpty()) held_ += QChar('\n');  // each line stays a paragraph of its own
    held_ += DisplayText(line);
}

void QtUserPort::showHeldLines() {
    if (held_.isEmpty()) return;
    w_.mmLog->appendPlainText(held_);
    held_.clear();
}

void QtUserPort::flushLog() {
    holding_ = false;
    showHeldLines();
}

int QtUserPort::message(const std::string& text, const std::string& title, int flags) {
    // Holding stays on after the box; lines logged later gather again.
    showHeldLines();  // the box comes after what was logged before it
    return dialogs_.message(text, title, flags);
}

std::string QtUserPort::titleText() const {
    return w_.lCurrentTitle->text().toStdString();
}

void QtUserPort::takeTitle(const std::string& title, const std::string& absolutePath) {
    SetCaption(w_.lCurrentTitle, DisplayText(title));
    // A newly taken title counts as saved, and the colour is set first so that unsaved() is
    // already false in the callback.
    SetTextColour(w_.lCurrentTitle, kBlack);
    if (unsavedChanged) unsavedChanged();
    SetCaption(w_.lCurrentFile, "(" + DisplayText(absolutePath) + ")");
    // Read after SetCaption() has fitted the title's width: a title at 10, 100 wide, puts the file
    // label at 122.
    const QRect t = w_.lCurrentTitle->geometry();
    w_.lCurrentFile->move(t.left() + t.width() + kFileLabelGap, w_.lCurrentFile->y());
}

bool QtUserPort::unsaved() const {
    // Compares the exact colour, so setUnsaved() has to paint with the same constant.
    return w_.lCurrentTitle->palette().color(QPalette::WindowText) == kUnsavedRed;
}

void QtUserPort::setUnsaved(bool red) {
    SetTextColour(w_.lCurrentTitle, red ? kUnsavedRed : kBlack);
    if (unsavedChanged) unsavedChanged();
}

bool QtUserPort::footprintsInvisible() const {
    return w_.ckFPInvisible->isChecked();
}

}  // namespace zelvane
