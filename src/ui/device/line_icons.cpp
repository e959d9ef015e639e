#include "ui/device/line_icons.h"

#include <QPainter>
#include <QPen>
#include <QTransform>

#include <cmath>
#include <numbers>

namespace pomvee::ui {
namespace {

QPainterPath utensils() {
    QPainterPath p;
    // Fork: two outer tines joined by a rounded base, one middle tine that
    // runs on as the handle.
    p.moveTo(4, 3);
    p.lineTo(4, 8);
    p.cubicTo(4, 11, 10, 11, 10, 8);
    p.lineTo(10, 3);
    p.moveTo(7, 3);
    p.lineTo(7, 21);
    // Knife: a straight back with the blade bulging to the right.
    p.moveTo(18, 21);
    p.lineTo(18, 3);
    p.cubicTo(21, 4.5, 21, 10, 21, 13);
    p.lineTo(18, 13);
    return p;
}

QPainterPath candy() {
    QPainterPath p;
    p.addEllipse(QPointF(12, 12), 4.6, 4.6);
    // The twisted wrapper ends.
    p.moveTo(7.6, 12);
    p.lineTo(3, 8.2);
    p.lineTo(3, 15.8);
    p.closeSubpath();
    p.moveTo(16.4, 12);
    p.lineTo(21, 8.2);
    p.lineTo(21, 15.8);
    p.closeSubpath();
    return p;
}

QPainterPath gamepad() {
    QPainterPath p;
    p.addRoundedRect(QRectF(2.5, 7, 19, 11), 5, 5);
    p.moveTo(6, 12.5);
    p.lineTo(10, 12.5);
    p.moveTo(8, 10.5);
    p.lineTo(8, 14.5);
    // Two round buttons: a zero-length stroke with round caps is a dot.
    p.moveTo(15, 11);
    p.lineTo(15.01, 11);
    p.moveTo(18, 14);
    p.lineTo(18.01, 14);
    return p;
}

QPainterPath toilet() {
    QPainterPath p;
    p.addRect(QRectF(4, 3, 5.5, 9));  // tank
    p.moveTo(4, 12);
    p.lineTo(20, 12);
    p.cubicTo(20, 15.5, 17.5, 18, 14, 18);
    p.lineTo(9, 18);
    p.cubicTo(6, 18, 4, 15.5, 4, 12);
    p.moveTo(9.5, 18);
    p.lineTo(8.5, 21);
    p.lineTo(15.5, 21);
    p.lineTo(14.5, 18);
    return p;
}

QPainterPath moon() {
    QPainterPath disc;
    disc.addEllipse(QPointF(11.5, 12.5), 8.8, 8.8);
    QPainterPath bite;
    bite.addEllipse(QPointF(17, 8), 7.2, 7.2);
    return disc.subtracted(bite);
}

QPainterPath pill() {
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(-9, -4.3, 18, 8.6), 4.3, 4.3);
    capsule.moveTo(0, -4.3);
    capsule.lineTo(0, 4.3);
    QTransform t;
    t.translate(12, 12);
    t.rotate(-45);
    return t.map(capsule);
}

QPainterPath lightbulb() {
    QPainterPath p;
    p.moveTo(9.5, 16.5);
    p.lineTo(9.5, 14.6);
    // Glass: most of a circle, open at the neck.
    p.arcTo(QRectF(5.8, 2.6, 12.4, 12.4), 235, -290);
    p.lineTo(14.5, 14.6);
    p.lineTo(14.5, 16.5);
    p.closeSubpath();
    p.moveTo(9.5, 19);
    p.lineTo(14.5, 19);
    p.moveTo(10.5, 21.4);
    p.lineTo(13.5, 21.4);
    return p;
}

QPainterPath bell() {
    QPainterPath p;
    p.moveTo(4.5, 17);
    p.cubicTo(6.3, 15.5, 6.5, 13.5, 6.5, 11);
    p.cubicTo(6.5, 7, 9, 4.5, 12, 4.5);
    p.cubicTo(15, 4.5, 17.5, 7, 17.5, 11);
    p.cubicTo(17.5, 13.5, 17.7, 15.5, 19.5, 17);
    p.closeSubpath();
    p.moveTo(12, 2.4);
    p.lineTo(12, 4.5);
    p.moveTo(10, 20);
    p.cubicTo(10.6, 21.6, 13.4, 21.6, 14, 20);
    return p;
}

QPainterPath badgeAlert() {
    // A rosette: a ring of scallops around the centre.
    constexpr int kPoints = 8;
    constexpr double kOuter = 9.6;
    constexpr double kInner = 7.6;
    QPainterPath p;
    for (int i = 0; i <= kPoints; ++i) {
        const double a = 2 * std::numbers::pi * i / kPoints - std::numbers::pi / 2;
        const double mid = a - std::numbers::pi / kPoints;
        const QPointF valley(12 + kInner * std::cos(a), 12 + kInner * std::sin(a));
        const QPointF crest(12 + kOuter * 1.12 * std::cos(mid), 12 + kOuter * 1.12 * std::sin(mid));
        if (i == 0) {
            p.moveTo(valley);
        } else {
            p.quadTo(crest, valley);
        }
    }
    p.closeSubpath();
    p.moveTo(12, 7.8);
    p.lineTo(12, 12.6);
    p.moveTo(12, 16);
    p.lineTo(12, 16.01);
    return p;
}

QPainterPath clock3() {
    QPainterPath p;
    p.addEllipse(QPointF(12, 12), 9.4, 9.4);
    p.moveTo(12, 6.5);
    p.lineTo(12, 12);
    p.lineTo(16.2, 12);
    return p;
}

QPainterPath chartColumn() {
    QPainterPath p;
    p.moveTo(3, 3);
    p.lineTo(3, 21);
    p.lineTo(21, 21);
    p.moveTo(8, 17);
    p.lineTo(8, 12);
    p.moveTo(13, 17);
    p.lineTo(13, 6);
    p.moveTo(18, 17);
    p.lineTo(18, 10);
    return p;
}

}  // namespace

QPainterPath lineIconPath(MenuIcon icon) {
    switch (icon) {
        case MenuIcon::Utensils:
            return utensils();
        case MenuIcon::Candy:
            return candy();
        case MenuIcon::Gamepad:
            return gamepad();
        case MenuIcon::Toilet:
            return toilet();
        case MenuIcon::Moon:
            return moon();
        case MenuIcon::Pill:
            return pill();
        case MenuIcon::Lightbulb:
            return lightbulb();
        case MenuIcon::Bell:
            return bell();
        case MenuIcon::BadgeAlert:
            return badgeAlert();
        case MenuIcon::Clock:
            return clock3();
        case MenuIcon::ChartColumn:
            return chartColumn();
    }
    return {};
}

void drawLineIcon(QPainter& painter, MenuIcon icon, const QRectF& box, const QColor& color) {
    const double scale = box.width() / kIconGridUnits;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    painter.scale(scale, box.height() / kIconGridUnits);
    QPen pen(color, kIconStrokeUnits, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(lineIconPath(icon));
    painter.restore();
}

}  // namespace pomvee::ui
