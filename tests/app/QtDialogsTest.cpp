/*
 * Runs the real Qt dialogs and checks their buttons, filters and results. The dialog calls block
 * until they are answered, so WhenModal() has to be called first: it queues a callback that
 * inspects and answers the dialog from inside the dialog's own event loop.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "QtDialogs.h"
#include "TestFiles.h"

using namespace zelvane;

namespace {

// Runs `answer` on the modal dialog once it is up.
void WhenModal(std::function<void(QWidget*)> answer) {
    // A timer of 0 fires once events are processed again, which happens when the dialog starts its
    // loop. What a callback captures by reference stays alive, because the caller is blocked in
    // the dialog call meanwhile.
    QTimer::singleShot(0, [answer] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_TRUE(modal);
        answer(modal);
    });
}

}  // namespace

TEST(QtDialogs, MessageFlagsGiveTheirButtonsIconAndAnswers) {
    struct Case {
        int flags;
        QMessageBox::StandardButton click;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon;
        int answer;
    } cases[] = {
        {0, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::NoIcon, 1},
        {52, QMessageBox::Yes, QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning, 6},
        {52, QMessageBox::No, QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning, 7},
        {308, QMessageBox::Yes, QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning, 6},
        {308, QMessageBox::No, QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning, 7},
    };
    QWidget parent;
    QtDialogs dialogs(&parent);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        WhenModal([&c](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_TRUE(box);
            EXPECT_EQ(box->text(), "Question?");
            EXPECT_EQ(box->windowTitle(), "Title");
            EXPECT_EQ(box->standardButtons(), c.buttons);
            EXPECT_EQ(box->icon(), c.icon);
            EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
            if (c.flags != 0) {
                // 308 is 52 + 256: text, buttons and icon stay the same, but the default button
                // moves from Yes to No. With flags 0 there is only Ok, so the default is not
                // checked.
                EXPECT_EQ(box->defaultButton(),
                          box->button(c.flags == 52 ? QMessageBox::Yes : QMessageBox::No));
            }
            box->button(c.click)->click();
        });
        EXPECT_EQ(dialogs.message("Question?", "Title", c.flags), c.answer);
    }
}

TEST(QtDialogs, OpenDialogOffersSchematicsFirstAndLeavesTheWorkingDirectory) {
    const std::filesystem::path before = std::filesystem::current_path();
    QWidget parent;
    QtDialogs dialogs(&parent);
    WhenModal([](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->nameFilters(),
                  QStringList({"KiCad EESchema file (*.sch)",
                               "KiCad 6 and later schematic (*.kicad_sch)", "Any file (*.*)"}));
        EXPECT_EQ(dialog->selectedNameFilter(), "KiCad EESchema file (*.sch)");
        EXPECT_EQ(dialog->defaultSuffix(), "sch");
        // Cancelling must give no value rather than an empty path.
        dialog->reject();
    });
    EXPECT_EQ(dialogs.chooseOpenFile(), std::nullopt);

    test::TempDir dir;
    // The name holds a two-byte UTF-8 letter, so the comparison below fails if the path is not
    // returned byte for byte.
    const std::string chosen = dir.write("b\xC3\xA4r.sch", "x");
    WhenModal([&chosen](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_TRUE(dialog);
        dialog->selectFile(QFile::decodeName(chosen.c_str()));
        // accept() is protected in QFileDialog, so it is invoked by name.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    EXPECT_EQ(dialogs.chooseOpenFile(), chosen);
    // The chosen file lies in another folder, and neither the cancelled nor the accepted dialog
    // may change the current one.
    EXPECT_EQ(std::filesystem::current_path(), before);
}
