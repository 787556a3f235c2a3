/*
 * Opens the window on the demo sheet, or on the test hierarchy where there is no demo, filters and
 * selects rows, and saves a picture of the window as a PNG.
 */
#include <QHeaderView>
#include <QPixmap>
#include <QTimer>

#include "MainWindowFixture.h"

using namespace zelvane;
using namespace zelvane::test;

using ScreenshotTest = MainWindowTest;

// Renders the window as a user would see it while editing, for the documentation.
TEST_F(ScreenshotTest, RendersTheMainWindow) {
    const std::filesystem::path demo = std::filesystem::path(ZELVANE_EXAMPLES) / "demo";
    if (std::filesystem::exists(demo / "demo.sch"))
        start("demo.sch", demo);
    else
        startOnHier();
    win->filterFields[1]->setText("r#");
    waitForRefresh();
    // The block ends at row 5, or at the last row if the filter leaves fewer.
    selectBlock(3, 2, 3, std::min(rowCount() - 1, 5));
    win->sgGrid->setFocus();
    QCoreApplication::processEvents();

    const QPixmap shot = win->grab();
    EXPECT_EQ(shot.size(), win->size());
    const QString file = QString(ZELVANE_SHOT_DIR) + "/screenshot.png";
    EXPECT_TRUE(shot.save(file));
}
