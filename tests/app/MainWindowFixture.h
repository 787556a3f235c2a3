#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FakeDialogs.h"
#include "StringGrid.h"
#include "TestFiles.h"
#include "TfmMain.h"

namespace zelvane::test {

// The real main window, shown offscreen and active, with scripted dialogs.
class MainWindowTest : public ::testing::Test {
  public:
    ~MainWindowTest() override;

    // Starts the window with `argument`, the working directory set to `dir` if given.
    void start(const std::string& argument = "", const std::filesystem::path& dir = {});
    // Starts on the hierarchy in tests/data/hier.
    void startOnHier();

    // Text of a data cell as the grid shows it, and as the rows hold its bytes.
    QString shown(int col, int row) const;
    std::string cell(int col, int row) const;
    int rowCount() const;  // the grid's rows, header included
    // The data row whose Ref cell reads `ref` (first one), or 0.
    int rowOf(const std::string& ref) const;
    const TKComponent* record(const std::string& ref) const;

    QPoint cellCentre(int col, int row) const;
    void clickCell(int col, int row, Qt::KeyboardModifiers modifiers = {},
                   Qt::MouseButton button = Qt::LeftButton);
    // Selects cells (col, top) .. (col2, bottom) by a click and a shift-click.
    void selectBlock(int col, int top, int col2, int bottom);
    // Presses a key where the focus is, as the user would.
    void press(int key, Qt::KeyboardModifiers modifiers = {});
    void waitForRefresh();

    bool red() const;
    std::string lastLog() const;
    QString caption(const char* labelName) const;

    FakeDialogs dialogs;
    std::unique_ptr<ScopedCwd> cwd;
    std::unique_ptr<TfmMain> win;
};

}  // namespace zelvane::test
