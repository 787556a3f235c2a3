#pragma once

#include <QFont>
#include <QString>

class QToolButton;
class QWidget;

namespace zelvane {

// The window's face ("MS Sans Serif", or the sans-serif face that stands in for it) at a
// pixel size.
QFont Face(int pixels, bool bold = false);

// A sort arrow of a filter panel: `caption` in bold at `pixels`, 24 by 24 at (left, 2),
// taking no focus, carrying its sort code as the property "tag".
QToolButton* MakeSortButton(QWidget* panel, const QString& caption, int left, int pixels, int tag);

}  // namespace zelvane
