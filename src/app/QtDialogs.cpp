/*
 * Shows byte texts in modal Qt boxes and turns the user's answer back into codes or bytes. Each
 * call builds its box, blocks in exec() until it is closed and keeps nothing afterwards. A
 * cancelled input or file choice comes back as an empty optional.
 */
#include "QtDialogs.h"

#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

#include "DisplayText.h"
#include "UserPort.h"

namespace zelvane {

namespace {

constexpr int kAnswerNo = 7;

}  // namespace

int QtDialogs::message(const std::string& text, const std::string& title, int flags) {
    // Flags other than the two yes/no values give a box with OK alone.
    const bool yesNo = flags == kFlagsYesNo || flags == kFlagsYesNoDefaultNo;
    QMessageBox box(yesNo ? QMessageBox::Warning : QMessageBox::NoIcon, DisplayText(title),
                    DisplayText(text), yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                    parent_);
    // Without this, Qt may take a text with "<" in it for markup.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    if (yesNo)
        box.setDefaultButton(flags == kFlagsYesNoDefaultNo ? QMessageBox::No : QMessageBox::Yes);
    const int answer = box.exec();
    if (!yesNo) return kAnswerOk;
    // Whatever ends the box other than Yes, Escape included, counts as No.
    return answer == QMessageBox::Yes ? kAnswerYes : kAnswerNo;
}

void QtDialogs::errorReport(const std::string& text) {
    QMessageBox box(QMessageBox::Critical, "Zelvane", DisplayText(text), QMessageBox::Ok, parent_);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

std::optional<std::string> QtDialogs::askText(const std::string& label, const std::string& title) {
    QInputDialog box(parent_);
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowTitle(DisplayText(title));
    box.setLabelText(DisplayText(label));
    box.setInputMode(QInputDialog::TextInput);
    // Cancel gives no value, while OK on an empty field gives an empty string; callers can tell
    // them apart.
    if (box.exec() != QDialog::Accepted) return std::nullopt;
    return box.textValue().toUtf8().toStdString();
}

std::optional<std::string> QtDialogs::chooseOpenFile() {
    QFileDialog dlgOpen(parent_, "Open");
    dlgOpen.setWindowModality(Qt::ApplicationModal);
    dlgOpen.setAcceptMode(QFileDialog::AcceptOpen);
    dlgOpen.setFileMode(QFileDialog::ExistingFile);
    dlgOpen.setNameFilters({"KiCad EESchema file (*.sch)",
                            "KiCad 6 and later schematic (*.kicad_sch)", "Any file (*.*)"});
    dlgOpen.setDefaultSuffix("sch");
    dlgOpen.selectFile("*.sch");
    if (dlgOpen.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dlgOpen.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    // The path goes back in the encoding of file names, since it is meant for opening and not for
    // display.
    return QFile::encodeName(chosen.first()).toStdString();
}

}  // namespace zelvane
