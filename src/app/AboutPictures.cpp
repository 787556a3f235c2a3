/*
 * Paints the logo and the door with QPainter instead of loading image files. The drawing helpers
 * change the painter's pen, brush or font and leave them so, which is why each sets what it needs
 * first. The door is drawn once, and its disabled look is computed from those pixels.
 */
#include "AboutPictures.h"

#include <QFont>
#include <QImage>
#include <QPainter>

namespace zelvane {

namespace {

const QColor kLogoBlue(0x15, 0x65, 0xc0);
const QColor kLogoCopper(0xd8, 0x7a, 0x2b);

// A thick open ring like a "C", with a small chip inside it.
void DrawLogoMark(QPainter& p) {
    p.setPen(QPen(kLogoBlue, 18, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt takes arc angles in sixteenths of a degree, counter-clockwise from three o'clock. The arc
    // runs from 40 to 320 degrees, leaving an 80-degree gap on the right.
    p.drawArc(QRectF(84, 14, 110, 110), 40 * 16, 280 * 16);

    p.setPen(QPen(kLogoCopper, 5, Qt::SolidLine, Qt::FlatCap));
    for (const qreal y : {56.0, 69.0, 82.0}) {
        p.drawLine(QPointF(112, y), QPointF(124, y));
        p.drawLine(QPointF(154, y), QPointF(166, y));
    }
    p.setPen(Qt::NoPen);
    // Drawn after the legs: the body spans x 122 to 156 and covers the inner 2 units of each.
    p.setBrush(QColor(0x26, 0x32, 0x38));
    p.drawRoundedRect(QRectF(122, 48, 34, 42), 4, 4);
}

void DrawLogoText(QPainter& p, const QString& text, int pixelSize, const QRectF& box) {
    QFont font("Sans Serif");
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    font.setPixelSize(pixelSize);
    font.setLetterSpacing(QFont::PercentageSpacing, 110);
    p.setFont(font);
    p.setPen(kLogoBlue);
    p.drawText(box, Qt::AlignCenter, text);
}

QImage Greyed(const QImage& source) {
    // Without premultiplied alpha the colour can change on its own, and each pixel is one QRgb.
    QImage grey = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            // One third the pixel's grey and two thirds light grey 192: black becomes 128, white
            // 213. Alpha is kept, so the outline stays.
            const int level = (qGray(line[x]) + 2 * 192) / 3;
            line[x] = qRgba(level, level, level, qAlpha(line[x]));
        }
    }
    return grey;
}

QImage DoorImage() {
    QImage image(18, 18, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The frame with the dark opening behind the door.
    p.setPen(QPen(QColor(0x4e, 0x34, 0x2e), 1));
    p.setBrush(QColor(0x26, 0x26, 0x26));
    // The half coordinates centre the 1-pixel pen on whole pixels, which keeps straight edges
    // sharp under antialiasing.
    p.drawRect(QRectF(3.5, 1.5, 10, 15));
    // The door leaf, swung open towards the viewer.
    p.setBrush(QColor(0xb0, 0x70, 0x3c));
    p.drawPolygon(QPolygonF({{3.5, 1.5}, {9.5, 3.5}, {9.5, 17.5}, {3.5, 16.5}}));
    // The knob.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf0, 0xc0, 0x40));
    p.drawEllipse(QPointF(8.0, 10.0), 1.0, 1.0);
    return image;
}

}  // namespace

QPixmap CorvandLogo() {
    QPixmap logo(278, 219);
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    DrawLogoMark(p);
    DrawLogoText(p, "CORVAND", 40, QRectF(0, 132, 278, 48));
    DrawLogoText(p, "ELECTRONICS", 20, QRectF(0, 180, 278, 30));
    return logo;
}

QIcon DoorIcon() {
    const QImage door = DoorImage();
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(door), QIcon::Normal);
    icon.addPixmap(QPixmap::fromImage(Greyed(door)), QIcon::Disabled);
    return icon;
}

}  // namespace zelvane
