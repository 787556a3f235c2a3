/*
 * Makes fonts and small sort buttons for the windows; the panel given to a button becomes its Qt
 * parent and deletes it.
 */
#include "WindowParts.h"

#include <QToolButton>

namespace zelvane {

QFont Face(int pixels, bool bold) {
    QFont font("MS Sans Serif");
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QToolButton* MakeSortButton(QWidget* panel, const QString& caption, int left, int pixels, int tag) {
    auto* button = new QToolButton(panel);
    button->setText(caption);
    button->setFont(Face(pixels, true));
    button->setGeometry(left, 2, 24, 24);
    button->setFocusPolicy(Qt::NoFocus);
    // Keeps the button's frame visible even when the mouse is elsewhere.
    button->setAutoRaise(false);
    button->setProperty("tag", tag);
    return button;
}

}  // namespace zelvane
