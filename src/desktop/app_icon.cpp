#include "desktop/app_icon.h"

#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace pomvee::desktop {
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

// Icon sizes offered to the window system: the window's own icons and the tray.
constexpr int kLargestShownSizePx = 64;

class AppIconEngine final : public QIconEngine {
  public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        const int side = std::min(rect.width(), rect.height());
        if (side <= 0) return;
        const double ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QImage image = drawAppIcon(static_cast<int>(std::lround(side * ratio)));
        image.setDevicePixelRatio(ratio);
        const QPoint corner(rect.x() + (rect.width() - side) / 2,
                            rect.y() + (rect.height() - side) / 2);
        painter->drawImage(QRect(corner, QSize(side, side)), image);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        if (side <= 0) return {};
        return QPixmap::fromImage(drawAppIcon(side));
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (int size : kAppIconSizes) {
            if (size <= kLargestShownSizePx) sizes.append(QSize(size, size));
        }
        return sizes;
    }
    QIconEngine* clone() const override { return new AppIconEngine; }
    QString key() const override { return QStringLiteral("pomvee-app-icon"); }
};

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
    return QIcon(new AppIconEngine);
}

}  // namespace pomvee::desktop
