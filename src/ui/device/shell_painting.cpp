#include "ui/device/shell_painting.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "ui/kit/device_geometry.h"
#include "ui/kit/device_style.h"
#include "ui/kit/painting.h"

namespace pomvee::ui {

namespace g = device_geometry;

namespace {

void paintShell(QPainter& p, const ShellColors& colors) {
    const RoundBox shell{QRectF(QPointF(0, 0), QSizeF(g::kShell)), g::kShell.width() / 2.0,
                         g::kShell.height() / 2.0};
    const RoundBox inside = shell.grown(-g::kShellBorder);
    const QPainterPath insidePath = inside.path();
    const QRectF box = inside.rect;

    const auto [bodyFrom, bodyTo] = gradientLine(box, 145);
    QLinearGradient body(bodyFrom, bodyTo);
    body.setColorAt(0, colors.top);
    body.setColorAt(0.48, colors.mid);
    body.setColorAt(1, colors.bottom);
    p.fillPath(insidePath, body);

    fillRadial(p, insidePath, box, {0.52, 0.10}, 0.24, rgba(0xffffff6b));

    // Stripes: 2 px of white every 18 px across the 105-degree direction.
    constexpr double kStripePeriod = 18;
    constexpr double kStripeWidth = 2;
    const auto [stripeFrom, stripeTo] = gradientLine(box, 105);
    const QPointF dir = (stripeTo - stripeFrom) /
                        std::hypot((stripeTo - stripeFrom).x(), (stripeTo - stripeFrom).y());
    QLinearGradient stripes(stripeFrom, stripeFrom + dir * kStripePeriod);
    const QColor stripe = rgba(0xffffff14);
    stripes.setColorAt(0, stripe);
    stripes.setColorAt(kStripeWidth / kStripePeriod, stripe);
    stripes.setColorAt(kStripeWidth / kStripePeriod + 0.001, clearOf(stripe));
    stripes.setColorAt(1, clearOf(stripe));
    stripes.setSpread(QGradient::RepeatSpread);
    p.fillPath(insidePath, stripes);

    paintInnerShadow(p, inside, {0, -16}, 24, rgba(0x55183747));
    paintInnerRing(p, inside, 6, rgba(0xffffff3d));
    p.fillPath(shell.path().subtracted(insidePath), QColor(0x2a1b14));
}

void paintGloss(QPainter& p) {
    const RoundBox gloss{g::kGloss, g::kGloss.width() / 2, g::kGloss.height() / 2};
    // Nothing shows outside the shell's oval.
    const QRectF shell =
        QRectF(QPointF(0, 0), QSizeF(g::kShell))
            .adjusted(g::kShellBorder, g::kShellBorder, -g::kShellBorder, -g::kShellBorder);
    QPainterPath oval;
    oval.addEllipse(shell);
    const QPainterPath area = gloss.path().intersected(oval);
    QLinearGradient fade(g::kGloss.topLeft(), g::kGloss.bottomLeft());
    fade.setColorAt(0, rgba(0xffffff33));
    fade.setColorAt(0.72, rgba(0xffffff00));
    fade.setColorAt(1, rgba(0xffffff00));
    p.fillPath(area, fade);
    fillRadial(p, area, g::kGloss, {0.30, 0.28}, 0.16, rgba(0xffffff80));
}

void paintNamePlate(QPainter& p, const QRectF& box) {
    const RoundBox plate{box, 8, 8};
    const QPainterPath path = plate.path();
    p.fillPath(path.translated(0, 2).subtracted(path), rgba(0x4618322e));
    p.fillPath(path, rgba(0xb1306e61));
    p.fillPath(path.subtracted(path.translated(0, 1)), rgba(0xffffff3d));
    p.fillPath(path.subtracted(plate.grown(-g::kPlateBorder).path()), rgba(0xffffff73));
}

void paintScreen(QPainter& p) {
    const RoundBox screen{QRectF(g::kScreen), g::kScreenRadius, g::kScreenRadius};
    const RoundBox inside = screen.grown(-g::kScreenBorder);
    const QPainterPath screenPath = screen.path();
    const QPainterPath insidePath = inside.path();
    const QRectF box = inside.rect;

    p.fillPath(screenPath.translated(0, 8).subtracted(screenPath), rgba(0x481f1729));
    paintOuterRing(p, screen, 3, rgba(0xffe0f033));
    p.fillPath(screenPath.subtracted(insidePath), QColor(0x35251e));

    p.fillPath(insidePath, QColor(0xb9d9a2));
    fillRadial(p, insidePath, box, {0.5, 0.7}, 0.58, rgba(0x6a8f6342));
    p.save();
    p.setClipPath(insidePath);
    constexpr int kScanPeriod = 6;
    constexpr int kScanLine = 3;
    for (int y = 0; y < box.height(); y += kScanPeriod) {
        p.fillRect(QRectF(box.left(), box.top() + y, box.width(), kScanLine), rgba(0x2d433614));
    }
    p.restore();
    QLinearGradient side(box.topLeft(), box.topRight());
    side.setColorAt(0, rgba(0xffffff24));
    side.setColorAt(0.18, rgba(0xffffff00));
    side.setColorAt(0.82, rgba(0x243b2700));
    side.setColorAt(1, rgba(0x243b271f));
    p.fillPath(insidePath, side);

    paintInnerShadow(p, inside, {0, 8}, 20, rgba(0x192a1e47));
    paintInnerRing(p, inside, 4, rgba(0xffffff2e));
}

}  // namespace

QRectF namePlateRect() {
    const double line = std::max(QFontMetricsF(style::font(style::kPlateName)).height(),
                                 QFontMetricsF(style::font(style::kPlateStatus)).height());
    const double height =
        std::min(line + 2 * g::kPlatePadY + 2 * g::kPlateBorder, g::kHeader.height());
    return {g::kNamePlateColumn.left(), g::kHeader.top() + (g::kHeader.height() - height) / 2,
            g::kNamePlateColumn.width(), height};
}

void paintShellLayer(QPainter& p, const ShellColors& colors, const QRectF& plate) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    paintShell(p, colors);
    paintGloss(p);
    paintNamePlate(p, plate);
    paintScreen(p);
    p.restore();
}

QImage renderShellPart(const ShellColors& colors, const QRectF& plate, const QRect& part,
                       double dpr) {
    QImage img((QSizeF(part.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.translate(-part.topLeft());
    paintShellLayer(p, colors, plate);
    p.end();
    return img;
}

QImage renderShellLayer(const ShellColors& colors, const QRectF& plate, double dpr) {
    return renderShellPart(colors, plate, QRect(QPoint(0, 0), g::kShell), dpr);
}

QImage renderLightsOffOverlay(double dpr) {
    const QRectF box(QPointF(0, 0), QSizeF(g::kInterior.size()));
    QImage img((box.size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath area =
        RoundBox{box, g::kScreenRadius - g::kScreenBorder, g::kScreenRadius - g::kScreenBorder}
            .path();
    p.fillPath(area, rgba(0x10211a94));
    fillRadial(p, area, box, {0.5, 0.48}, 0.44, rgba(0xcfe7b62e));
    return img;
}

QPixmap renderButtonFace(ButtonLook look, double dpr) {
    QImage img(QSize(kButtonFaceSize, kButtonFaceSize) * dpr, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const bool pressed = look == ButtonLook::Pressed;
    const RoundBox button{
        QRectF(kButtonFacePad, kButtonFacePad + (pressed ? 3 : 0), g::kButtonSize, g::kButtonSize),
        g::kButtonSize / 2.0, g::kButtonSize / 2.0};
    const RoundBox inside = button.grown(-3);
    const QPainterPath path = button.path();
    const QPainterPath insidePath = inside.path();

    if (pressed) {
        p.fillPath(path.translated(0, 1).subtracted(path), rgba(0x3d1d1261));
    } else {
        paintOuterShadow(p, button, {0, 7}, 10, rgba(0x3614122e));
        p.fillPath(path.translated(0, 4).subtracted(path), rgba(0x3d1d128c));
    }
    QLinearGradient body(inside.rect.topLeft(), inside.rect.bottomLeft());
    body.setColorAt(0, QColor(0xffe989));
    body.setColorAt(0.48, QColor(0xffd15f));
    body.setColorAt(1, QColor(0xe79a28));
    p.fillPath(insidePath, body);
    fillRadial(p, insidePath, inside.rect, {0.52, 0.62}, 0.48, rgba(0xaa5f1138));
    fillRadial(p, insidePath, inside.rect, {0.33, 0.23}, 0.23, rgba(0xffffffcc));
    const int inset = pressed ? 2 : 3;
    const int deep = pressed ? -2 : -6;
    p.fillPath(insidePath.subtracted(insidePath.translated(0, inset)),
               pressed ? rgba(0xffffff38) : rgba(0xffffff6b));
    p.fillPath(insidePath.subtracted(insidePath.translated(0, deep)),
               pressed ? rgba(0x9a5c164d) : rgba(0x934f1257));
    p.fillPath(path.subtracted(insidePath), QColor(0x2a1b14));
    p.end();
    return QPixmap::fromImage(std::move(img));
}

}  // namespace pomvee::ui
