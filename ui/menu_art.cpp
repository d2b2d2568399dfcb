#include "ui/menu_art.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace lumare {

void paint_menu_art(QPainter& p, bool framed_and_named) {
    // A crescent moon over a night sea: sky, stars, moon, its path on the water, waves, the name.
    const int w = menu_art_width, h = menu_art_height, horizon = 92;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0.0, QColor(0x14, 0x18, 0x40));
    sky.setColorAt(0.65, QColor(0x4a, 0x34, 0x78));
    sky.setColorAt(1.0, QColor(0xd8, 0x96, 0xb0));
    p.fillRect(0, 0, w, horizon, sky);

    QLinearGradient sea(0, horizon, 0, h);
    sea.setColorAt(0.0, QColor(0x3a, 0x3c, 0x80));
    sea.setColorAt(1.0, QColor(0x0c, 0x10, 0x30));
    p.fillRect(0, horizon, w, h - horizon, sea);

    // Stars at fixed places, a few brighter ones with a cross.
    static const int stars[][3] = {{9, 8, 1},   {22, 19, 0}, {35, 6, 0},  {14, 33, 0}, {47, 14, 1},
                                   {80, 9, 0},  {88, 26, 1}, {7, 52, 0},  {29, 44, 0}, {84, 50, 0},
                                   {57, 60, 0}, {18, 70, 0}, {71, 74, 0}, {40, 28, 0}, {91, 66, 0}};
    for (const auto& s : stars) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xff, 0xff, 0xf0, s[2] ? 255 : 190));
        p.drawEllipse(QPointF(s[0] + 0.5, s[1] + 0.5), s[2] ? 1.2 : 0.7, s[2] ? 1.2 : 0.7);
        if (s[2]) {
            p.setPen(QPen(QColor(0xff, 0xff, 0xf0, 150), 0.6));
            p.drawLine(QPointF(s[0] - 3, s[1] + 0.5), QPointF(s[0] + 4, s[1] + 0.5));
            p.drawLine(QPointF(s[0] + 0.5, s[1] - 3), QPointF(s[0] + 0.5, s[1] + 4));
        }
    }

    // The crescent: a full disc with a second, shifted disc taken away, and a soft halo.
    const QPointF moon(62, 36);
    QRadialGradient halo(moon, 30);
    halo.setColorAt(0.0, QColor(0xff, 0xf4, 0xc8, 90));
    halo.setColorAt(1.0, QColor(0xff, 0xf4, 0xc8, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(moon, 30, 30);
    QPainterPath disc;
    disc.addEllipse(moon, 15, 15);
    QPainterPath bite;
    bite.addEllipse(moon + QPointF(6, -5), 13, 13);
    p.setBrush(QColor(0xff, 0xf2, 0xb8));
    p.drawPath(disc.subtracted(bite));

    // The moon's path on the water: short strokes narrowing towards the viewer.
    for (int i = 0; i < 9; ++i) {
        const double y = horizon + 4 + i * 4.2;
        const double half = 12 - i * 1.0 + (i % 2) * 2;
        p.setPen(QPen(QColor(0xff, 0xee, 0xb0, 200 - i * 15), 1.2));
        p.drawLine(QPointF(moon.x() - half, y), QPointF(moon.x() + half * 0.7, y));
    }

    // Waves: sine lines across the sea.
    for (int row = 0; row < 5; ++row) {
        const double base = horizon + 8 + row * 9;
        QPainterPath wave;
        wave.moveTo(0, base);
        for (int x = 0; x <= w; x += 2) {
            wave.lineTo(x, base + 1.6 * qSin((x + row * 11) * 0.22));
        }
        p.setPen(QPen(QColor(0x90, 0xa8, 0xe8, 110 - row * 15), 0.8));
        p.setBrush(Qt::NoBrush);
        p.drawPath(wave);
    }

    if (!framed_and_named) {
        p.restore();
        return;
    }

    // The name on a dark band at the foot.
    p.fillRect(QRectF(0, h - 22, w, 22), QColor(0x08, 0x0a, 0x20, 200));
    QFont name_font(QStringLiteral("ＭＳ Ｐゴシック"));
    name_font.setPixelSize(13);
    name_font.setBold(true);
    name_font.setItalic(true);
    name_font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    p.setFont(name_font);
    p.setPen(QColor(0xf4, 0xe8, 0xc0));
    p.drawText(QRectF(0, h - 22, w, 22), Qt::AlignCenter, QStringLiteral("LUMARE"));

    // A thin double frame.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QColor(0x30, 0x30, 0x50));
    p.drawRect(0, 0, w - 1, h - 1);
    p.setPen(QColor(0xc8, 0xc0, 0xe0, 160));
    p.drawRect(2, 2, w - 5, h - 5);
    p.restore();
}

QImage menu_art(qreal ratio) {
    // Painted at the screen's density, so that a screen of twice the density shows it sharp.
    const qreal r = ratio >= 1.0 && ratio <= 8.0 ? ratio : 1.0;
    QImage image(qRound(menu_art_width * r), qRound(menu_art_height * r), QImage::Format_RGB32);
    image.setDevicePixelRatio(r);
    image.fill(Qt::black);
    QPainter p(&image);
    paint_menu_art(p, true);
    return image;
}

QImage app_icon_image(int size) {
    // A square of the picture from just above the moon's halo down into the sea, in a rounded tile.
    const double top = 8;
    const double side = menu_art_width;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double scale = size / side;
    QPainterPath tile;
    tile.addRoundedRect(QRectF(0, 0, size, size), size * 0.16, size * 0.16);
    p.setClipPath(tile);
    p.scale(scale, scale);
    p.translate(0, -top);
    paint_menu_art(p, false);
    p.end();
    return image;
}

QIcon app_icon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128}) icon.addPixmap(QPixmap::fromImage(app_icon_image(size)));
    return icon;
}

}  // namespace lumare
