#pragma once

#include <QLabel>

namespace zelvane {

// Sets a label's caption; the label keeps its place and height and takes the width of its
// text, as the window's self-sizing labels do.
inline void SetCaption(QLabel* label, const QString& caption) {
    label->setText(caption);
    label->resize(label->sizeHint().width(), label->height());
}

}  // namespace zelvane
