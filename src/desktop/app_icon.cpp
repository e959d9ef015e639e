#include "desktop/app_icon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace pomvee::host {
namespace {

// The creature on the screen, one letter a pixel ('#' dark), 7 x 5.
constexpr const char* kCreature[] = {
    "..###..", ".#####.", "##.#.##", "#######", ".#.#.#.",
};

void drawCreature(QPainter& p, const QRectF& screen) {
    const double cell = screen.width() / 11.0;
    const QPointF origin(screen.center().x() - 3.5 * cell, screen.center().y() - 2.5 * cell);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x24, 0x33, 0x1c));
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 7; ++col) {
            if (kCreature[row][col] != '#') continue;
            p.drawRect(QRectF(origin.x() + col * cell, origin.y() + row * cell, cell, cell));
        }
    }
}

}  // namespace

QImage drawAppIcon(int sizePx) {
    QImage image(sizePx, sizePx, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = sizePx;

    // The shell: an upright egg, darker towards the bottom.
    const QRectF shell(s * 0.12, s * 0.03, s * 0.76, s * 0.94);
    QPainterPath egg;
    egg.addEllipse(shell);
    QLinearGradient body(shell.topLeft(), shell.bottomLeft());
    body.setColorAt(0, QColor(0xff, 0x9b, 0xc5));
    body.setColorAt(0.5, QColor(0xf0, 0x5a, 0x9b));
    body.setColorAt(1, QColor(0xc7, 0x35, 0x77));
    p.setPen(QPen(QColor(0x7a, 0x1d, 0x4a), qMax(1.0, s / 40)));
    p.setBrush(body);
    p.drawPath(egg);

    // The screen, pale green in a dark frame, and its creature.
    const QRectF screen(s * 0.27, s * 0.26, s * 0.46, s * 0.34);
    p.setPen(QPen(QColor(0x3b, 0x2a, 0x33), qMax(1.0, s / 48)));
    p.setBrush(QColor(0xd6, 0xf0, 0xb4));
    p.drawRoundedRect(screen, s * 0.04, s * 0.04);
    if (sizePx >= 24) drawCreature(p, screen);

    // Three yellow buttons below the screen.
    p.setPen(QPen(QColor(0x8a, 0x5a, 0x10), qMax(1.0, s / 64)));
    p.setBrush(QColor(0xf7, 0xc9, 0x48));
    const double r = s * 0.055;
    for (int i = 0; i < 3; ++i) {
        const double x = s * (0.34 + 0.16 * i);
        const double y = s * (i == 1 ? 0.75 : 0.72);
        p.drawEllipse(QPointF(x, y), r, r);
    }
    return image;
}

QIcon appIcon() {
    QIcon icon;
    for (int size : kAppIconSizes) icon.addPixmap(QPixmap::fromImage(drawAppIcon(size)));
    return icon;
}

}  // namespace pomvee::host
