/*
 * Drives the about window as a user would: the fixture hands one TfmAbout to a main window, and
 * the tests open it through the menu action, then send it keys, clicks and new sizes. Child
 * widgets are found by object name at each use, so the tests depend on those names. The same
 * window object is hidden and shown again within a test, which lets later steps check what
 * survives. Tests that show it wait until it is exposed or active before they measure it or send
 * keys.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "TfmAbout.h"
#include "TfmMain.h"

namespace zelvane {
namespace {

class AboutTest : public ::testing::Test {
  protected:
    void SetUp() override { fmMain.setAboutWindow(&about); }

    QPlainTextEdit* Text() { return about.findChild<QPlainTextEdit*>("fmAboutText"); }
    QPushButton* Ok() { return about.findChild<QPushButton*>("BitBtn1"); }

    // The main window's menu item "About...".
    void ShowAbout() {
        QAction* about1 = fmMain.findChild<QAction*>("About1");
        // A failed ASSERT leaves only this helper, not the calling test, which then runs on to its
        // own wait for the window.
        ASSERT_NE(about1, nullptr);
        about1->trigger();
    }

    // Declared before `about`, which receives its address: members are destroyed in reverse order,
    // so the pointer stays valid as long as `about` lives.
    TfmMain fmMain{""};
    TfmAbout about{&fmMain};
};

TEST_F(AboutTest, ShowingTwiceKeepsOneWindow) {
    ShowAbout();
    ShowAbout();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&about));
    // A second trigger that built another window would make this 2; hidden windows do not count.
    int shown = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<TfmAbout*>(w)) ++shown;
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(about.objectName(), "fmAbout");
    EXPECT_EQ(about.windowTitle(), "About Zelvane");
    EXPECT_FALSE(about.isModal());
}

TEST_F(AboutTest, KeysAndButtonHideTheWindow) {
    struct Case {
        const char* name;
        std::function<void()> act;
    };
    // The lambdas look their widget up when they run, not when the table is built.
    const Case cases[] = {
        {"Esc in the text", [this] { QTest::keyClick(Text(), Qt::Key_Escape); }},
        {"Enter in the text", [this] { QTest::keyClick(Text(), Qt::Key_Return); }},
        {"keypad Enter", [this] { QTest::keyClick(Text(), Qt::Key_Enter); }},
        {"Esc on the button", [this] { QTest::keyClick(Ok(), Qt::Key_Escape); }},
        {"click on Ok", [this] { QTest::mouseClick(Ok(), Qt::LeftButton); }},
        {"mnemonic Alt+O", [this] { QTest::keyClick(Text(), Qt::Key_O, Qt::AltModifier); }},
        {"window manager close", [this] { about.close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before has hidden the window, so each round also proves that it opens again
        // after that way of closing.
        ShowAbout();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&about));
        ASSERT_TRUE(about.isVisible());
        c.act();
        // A mnemonic presses the button with a short animation: allow for it.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !about.isVisible(); }, 1000));
    }
}

TEST_F(AboutTest, FocusStartsInTheTextThenTheButton) {
    ShowAbout();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&about));
    EXPECT_EQ(QApplication::focusWidget(), Text());
    // Tab has to leave the text area instead of being taken as input there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Ok());
}

TEST_F(AboutTest, TextAreaHoldsTheGuideReadOnly) {
    const QStringList expected = {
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
    };
    ASSERT_NE(Text(), nullptr);
    const QStringList lines = Text()->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 23);
    EXPECT_EQ(lines.mid(0, 16), expected);
    for (const int empty : {19, 21}) EXPECT_EQ(lines[empty - 1], "") << "line " << empty;
    for (const int said : {17, 18, 20, 22, 23}) EXPECT_NE(lines[said - 1], "") << "line " << said;

    // The area has to ignore typed keys, so the text must equal the one read before.
    QTest::keyClicks(Text(), "typed");
    EXPECT_EQ(Text()->toPlainText().split('\n'), lines);
}

TEST_F(AboutTest, TextAndButtonFollowTheEdgesWhenResized) {
    ShowAbout();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    ASSERT_EQ(about.size(), QSize(493, 507));
    ASSERT_EQ(Text()->geometry(), QRect(8, 128, 472, 302));
    ASSERT_EQ(Ok()->geometry(), QRect(406, 445, 75, 25));

    // Larger, back to the start, then smaller: returning to 493x507 shows that no offset builds
    // up. At 700x650 the growth is 207x143, so the text becomes 679x445 and the button moves to
    // (613, 588) at its old size.
    for (const QSize size : {QSize(700, 650), QSize(493, 507), QSize(430, 480)}) {
        SCOPED_TRACE(QString("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        about.resize(size);
        QApplication::processEvents();
        const QSize grown = size - QSize(493, 507);
        EXPECT_EQ(Text()->geometry(), QRect(8, 128, 472 + grown.width(), 302 + grown.height()));
        EXPECT_EQ(Ok()->geometry(), QRect(406 + grown.width(), 445 + grown.height(), 75, 25));
    }
}

TEST_F(AboutTest, ShowsAgainAsItWasLeft) {
    ShowAbout();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    about.resize(420, 460);
    QApplication::processEvents();
    Text()->verticalScrollBar()->setValue(Text()->verticalScrollBar()->maximum());
    const int scrolled = Text()->verticalScrollBar()->value();
    // A position of 0 would prove nothing, since a window that forgot its scrolling would show the
    // same.
    ASSERT_GT(scrolled, 0);

    QTest::keyClick(Text(), Qt::Key_Escape);
    ASSERT_FALSE(about.isVisible());
    ShowAbout();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    EXPECT_EQ(about.size(), QSize(420, 460));
    EXPECT_EQ(Text()->verticalScrollBar()->value(), scrolled);
}

}  // namespace
}  // namespace zelvane
