/*
 * Checks that names and titles holding markup are shown as plain characters, that command-line
 * arguments are kept from the toolkit, and how the log pane and the filter titles react to Tab,
 * long lines and double clicks. The message boxes are real ones that block their caller, so a
 * timer checks and closes them from inside. The command-line test needs no window.
 */
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

#include "CommandLine.h"
#include "MainWindowFixture.h"
#include "QtDialogs.h"

using namespace zelvane;
using namespace zelvane::test;

namespace {

using TextAndFocusTest = MainWindowTest;

// True when `label` shows its text as it is: markup is drawn as characters, so the label
// is as wide as the text itself (rendered markup like "<b>x</b>" would be far narrower).
bool ShowsAsText(const QLabel& label) {
    // The margin and 2 pixels are allowed as slack. The check tells something only for a text with
    // markup in it, as a plain one passes either way.
    return label.sizeHint().width() >=
           label.fontMetrics().horizontalAdvance(label.text()) - label.margin() - 2;
}

}  // namespace

TEST_F(TextAndFocusTest, TitlesPathsLogLinesAndBoxesShowMarkupAsText) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "<i>a&amp;b");
    const std::string name = "<i>a&amp;b/<b>x.sch";
    dir.write(name,
              "EESchema Schematic File Version 2\nTitle \"<b>Amp &amp; filter</b>\"\n"
              "$Comp\nL Device:R R1\nF 1 \"<u>1k</u>\" H 0 0 50  0000 C CNN\n$EndComp\n");
    start(name, dir.path());
    EXPECT_EQ(caption("lCurrentTitle"), "<b>Amp &amp; filter</b>");
    EXPECT_TRUE(ShowsAsText(*win->lCurrentTitle));
    EXPECT_TRUE(caption("lCurrentFile").contains("<i>a&amp;b/<b>x.sch"));
    EXPECT_TRUE(ShowsAsText(*win->lCurrentFile));
    EXPECT_EQ(lastLog(), "Reading sheet " + name);

    // The real boxes, with a text that would be markup.
    QtDialogs boxes(win.get());
    for (bool error : {false, true}) {
        SCOPED_TRACE(error);
        // The timer has to be set before the box opens, since the call that opens it returns only
        // once accept() has closed it.
        QTimer::singleShot(0, [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_TRUE(box);
            // This is the name that Qt itself gives to the label with a message box's main text.
            const auto* text = box->findChild<QLabel*>("qt_msgbox_label");
            ASSERT_TRUE(text);
            EXPECT_EQ(text->text(), "File <b>x</b> &amp; more");
            EXPECT_TRUE(ShowsAsText(*text));
            box->accept();
        });
        if (error)
            boxes.errorReport("File <b>x</b> &amp; more");
        else
            boxes.message("File <b>x</b> &amp; more", "Zelvane", 0);
    }
}

TEST(CommandLine, TheFirstArgumentIsNeverTakenForAToolkitOption) {
    char program[] = "zelvane";
    char reverse[] = "-reverse";
    char style[] = "-style";
    char* argv[] = {program, reverse, style, nullptr};
    CommandLine line(3, argv);
    EXPECT_EQ(line.firstArgument(), "-reverse");
    // Of the three arguments the toolkit gets the program name alone, followed by a null pointer
    // as in main's own array.
    ASSERT_EQ(line.toolkitArgc(), 1);
    EXPECT_STREQ(line.toolkitArgv()[0], "zelvane");
    EXPECT_EQ(line.toolkitArgv()[1], nullptr);

    char* alone[] = {program, nullptr};
    EXPECT_EQ(CommandLine(1, alone).firstArgument(), "");
}

TEST_F(TextAndFocusTest, TabLeavesTheLogPaneForTheCheckBox) {
    start();
    win->mmLog->setFocus();
    press(Qt::Key_Tab);
    EXPECT_TRUE(win->ckFPInvisible->hasFocus());
    // The log is still empty, so the key moved the focus without putting a tab character into the
    // text.
    EXPECT_EQ(win->mmLog->toPlainText(), "");
}

TEST_F(TextAndFocusTest, LongLogLinesWrap) {
    TempDir dir;
    // A name of 120 letters without a space cannot be wrapped between words, so the pane has to
    // break inside it.
    const std::string name = std::string(120, 'w') + ".sch";
    dir.write(name, "EESchema Schematic File Version 2\n");
    start(name, dir.path());
    ASSERT_EQ(lastLog(), "Reading sheet " + name);
    const QTextBlock line = win->mmLog->document()->lastBlock();
    EXPECT_GT(line.layout()->lineCount(), 1);
    // A maximum of 0 means that there is nothing to scroll to sideways.
    EXPECT_EQ(win->mmLog->horizontalScrollBar()->maximum(), 0);
}

TEST_F(TextAndFocusTest, OnlyALeftDoubleClickOnAFilterTitleClearsItsField) {
    start();
    QLineEdit* value = win->filterFields[3];
    value->setText("10k");
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mouseDClick(win->filterTitles[3], button);
        EXPECT_EQ(value->text(), "10k") << button;
    }
    QTest::mouseDClick(win->filterTitles[3], Qt::LeftButton);
    EXPECT_EQ(value->text(), "");
}
