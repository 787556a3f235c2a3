/*
 * Checks how stored bytes become display text, and that model and view cope with a million
 * components. RefreshGrid fills the rows from the document, and the model passes the new state on
 * to the view when it is reloaded.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include "DisplayText.h"
#include "GridModel.h"
#include "RefreshGrid.h"
#include "StringGrid.h"

using namespace zelvane;

TEST(DisplayText, DecodesUtf8AndShowsOtherBytesOneCharacterEach) {
    struct Case {
        std::string bytes;
        QString shown;
    } cases[] = {
        {"", ""},
        {"R_0603", "R_0603"},
        {"1\xC2\xB5"
         "F",
         QString::fromUtf8("1\xC2\xB5"
                           "F")},  // UTF-8
        {"1\xB5"
         "F",
         QString(QChar(0x31)) + QChar(0xB5) + QChar(0x46)},  // Latin-1
        {"\xC2", QString(QChar(0xC2))},                      // cut-off sequence
        {"\xC2\xB5\xB5", QString(QChar(0xC2)) + QChar(0xB5) + QChar(0xB5)},
    };
    // One bad byte changes the reading of the whole string: in the last case the valid pair C2 B5
    // is shown as two characters too, because a stray B5 follows it.
    for (const Case& c : cases) {
        const QString shown = DisplayText(c.bytes);
        EXPECT_EQ(shown, c.shown) << c.bytes;
        EXPECT_FALSE(shown.contains(QChar::ReplacementCharacter));
    }
}

TEST(GridModel, ServesAMillionRowsToTheGrid) {
    Document doc;
    PKSheet sheet = doc.insertSheet("<root>", "big.sch");
    for (int i = 0; i < 1'000'000; ++i)
        doc.insertComponent(sheet)->Reference = "R" + std::to_string(i);
    GridRows rows;
    GridModel model(rows);
    // Without components the model still offers one blank row.
    EXPECT_EQ(model.rowCount(), 1);

    StringGrid view;
    view.setModel(&model);
    view.resize(600, 400);
    view.show();
    view.startAtFirstCell();
    view.selectionModel()->select(model.index(0, 3), QItemSelectionModel::ClearAndSelect);
    // A model reset clears a view's selection, so the reload runs inside this call, which puts it
    // back: model row 0 is grid row 1 in the check below.
    view.keepCursorAcross([&] {
        RefreshGrid(doc, rows, FilterTexts{}, 0);
        model.reload();
    });
    view.scrollToBottom();
    QCoreApplication::processEvents();
    EXPECT_EQ(view.selectionRect(), (CellRect{3, 1, 3, 1}));
    EXPECT_EQ(model.rowCount(), 1'000'000);
    EXPECT_EQ(model.columnCount(), 6);
    EXPECT_EQ(model.data(model.index(999'999, 1)).toString(), "R0");
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "<root>");

    // Rows forgotten before a load read as empty until the next reload.
    rows.reset();
    EXPECT_EQ(model.data(model.index(5, 1)).toString(), "");
    // The count stays as of the last reload, so indexes the view still holds remain in range.
    EXPECT_EQ(model.rowCount(), 1'000'000);
}
