/*
 * Shared ground for the window tests: it starts a real window with scripted dialogs, sends it
 * mouse and key events, and reads back cells, records, captions and the log. Grid rows are counted
 * from 1, with the titles as row 0, and the helpers convert them to the model's rows, which start
 * at 0.
 */
#include "MainWindowFixture.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>

namespace zelvane::test {

MainWindowTest::~MainWindowTest() {
    // The window was given a pointer to dialogs, so it is destroyed before the fixture's members
    // are.
    win.reset();
}

void MainWindowTest::start(const std::string& argument, const std::filesystem::path& dir) {
    // The folder is entered first because the window gets a file name relative to it.
    if (!dir.empty()) cwd = std::make_unique<ScopedCwd>(dir);
    win = std::make_unique<TfmMain>(argument, &dialogs);
    win->show();
    win->activateWindow();
    // Key and focus checks need an active window. A failed assertion here leaves only this
    // function, not the calling test.
    ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
}

void MainWindowTest::startOnHier() {
    start("root.sch", DataFile("hier"));
}

QString MainWindowTest::shown(int col, int row) const {
    const QAbstractItemModel* model = win->sgGrid->model();
    return model->data(model->index(row - 1, col)).toString();
}

std::string MainWindowTest::cell(int col, int row) const {
    // Gives the stored bytes, where shown() gives the decoded text.
    return std::string(win->gridRows().cell(col, row));
}

int MainWindowTest::rowCount() const {
    // Adds the title row: three components give 4.
    return win->sgGrid->model()->rowCount() + 1;
}

int MainWindowTest::rowOf(const std::string& ref) const {
    for (int row = 1; row < rowCount(); ++row)
        if (cell(1, row) == ref) return row;
    // Row 0 holds the titles, so 0 can stand for not found.
    return 0;
}

const TKComponent* MainWindowTest::record(const std::string& ref) const {
    return win->document().findComponent(ref);
}

QPoint MainWindowTest::cellCentre(int col, int row) const {
    const QAbstractItemModel* model = win->sgGrid->model();
    return win->sgGrid->visualRect(model->index(row - 1, col)).center();
}

void MainWindowTest::clickCell(int col, int row, Qt::KeyboardModifiers modifiers,
                               Qt::MouseButton button) {
    QTest::mouseClick(win->sgGrid->viewport(), button, modifiers, cellCentre(col, row));
}

void MainWindowTest::selectBlock(int col, int top, int col2, int bottom) {
    clickCell(col, top);
    if (col2 != col || bottom != top) clickCell(col2, bottom, Qt::ShiftModifier);
}

void MainWindowTest::press(int key, Qt::KeyboardModifiers modifiers) {
    QWidget* target = QApplication::focusWidget();
    // Keys go to the widget that has the focus, as real ones do, or to the window when none has
    // it.
    QTest::keyClick(target ? target : win.get(), static_cast<Qt::Key>(key), modifiers);
    QCoreApplication::processEvents();
}

void MainWindowTest::waitForRefresh() {
    // Returns at once when no refresh is pending.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !win->tmRefresh->isActive(); }, 3000));
}

bool MainWindowTest::red() const {
    return win->lCurrentTitle->palette().color(QPalette::WindowText) == QColor(255, 0, 0);
}

std::string MainWindowTest::lastLog() const {
    const QStringList lines = win->mmLog->toPlainText().split('\n');
    return lines.isEmpty() ? std::string() : lines.last().toStdString();
}

QString MainWindowTest::caption(const char* labelName) const {
    const auto* label = win->findChild<QLabel*>(labelName);
    // A missing label gives a telling text, so the comparison fails with its name instead of a
    // crash.
    return label ? label->text() : QString("<no %1>").arg(labelName);
}

}  // namespace zelvane::test
