/*
 * Draws the icon from shapes on a fixed grid that the painter scales to the requested size, so
 * each size is rendered afresh and not shrunk from a larger bitmap. The layers go from back to
 * front, and their order decides what covers what.
 */
#include "AppIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace zelvane {

namespace {

// The picture is laid out on a 256 by 256 grid, like data/zelvane.svg.
constexpr qreal kGrid = 256.0;

void DrawBackground(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2e, 0x7d, 0x32));
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 40, 40);
}

void DrawTable(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(40, 48, 176, 160), 8, 8);
    p.setBrush(QColor(0xc0, 0xdc, 0xc0));
    p.drawRoundedRect(QRectF(40, 48, 176, 36), 8, 8);
    // Squares off the header's lower corners: the rounded shape spans y 48 to 84 and this strip
    // fills 66 to 84.
    p.drawRect(QRectF(40, 66, 176, 18));

    p.setPen(QPen(QColor(0x5d, 0x7f, 0x5d), 4, Qt::SolidLine, Qt::FlatCap));
    for (const qreal y : {84.0, 116.0, 148.0, 180.0}) p.drawLine(QPointF(40, y), QPointF(216, y));
    for (const qreal x : {100.0, 158.0}) p.drawLine(QPointF(x, 48), QPointF(x, 208));
}

void DrawPencil(QPainter& p) {
    p.save();
    // The origin moves to the pencil's tip and the x axis turns to point up and right, so the
    // parts below are laid out along a straight line.
    p.translate(132, 196);
    p.rotate(-45);
    p.setPen(QPen(QColor(0x5d, 0x40, 0x37), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));

    p.setBrush(QColor(0xf5, 0xd6, 0xa0));
    p.drawPolygon(QPolygonF({{0, 0}, {28, -14}, {28, 14}}));
    p.setBrush(QColor(0xfb, 0xc0, 0x2d));
    p.drawRect(QRectF(28, -14, 90, 28));
    p.setBrush(QColor(0xe5, 0x73, 0x73));
    p.drawRect(QRectF(118, -14, 18, 28));

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x33, 0x33, 0x33));
    p.drawPolygon(QPolygonF({{0, 0}, {10, -5}, {10, 5}}));
    p.restore();
}

}  // namespace

QImage AppIconImage(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // kGrid is floating-point, so a size of 16 gives 0.0625 and not zero.
    p.scale(size / kGrid, size / kGrid);
    DrawBackground(p);
    DrawTable(p);
    DrawPencil(p);
    return image;
}

QIcon AppIcon() {
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(AppIconImage(size)));
    return icon;
}

}  // namespace zelvane
