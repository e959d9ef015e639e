#include "ui/device/flat_button.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "ui/device/focus_ring.h"
#include "ui/kit/device_style.h"
#include "ui/kit/painting.h"

namespace pomvee::ui::device_parts {

FlatButton::FlatButton(QWidget* parent, const QString& text) : QAbstractButton(parent) {
    setText(text);
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    watchFocusRings();
    setFont(style::font(style::kControl));
    const QFontMetricsF fm(font());
    setFixedSize(static_cast<int>(std::max(74.0, std::ceil(fm.horizontalAdvance(text) + 24))),
                 static_cast<int>(std::ceil(fm.height() + 12)) + 2);
}

void FlatButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const RoundBox box{QRectF(0, 0, width(), height() - 2), 6, 6};
    p.fillPath(box.path().translated(0, 2).subtracted(box.path()),
               style::color(style::kBoxInk, 0x42));
    p.fillPath(box.path(), style::color(style::kHighlight, 0xd1));
    p.fillPath(box.path().subtracted(box.grown(-2).path()), style::color(style::kBoxInk, 0xb8));
    if (showsFocusRing(this)) paintFocusOutline(p, box, 1, 2, style::color(style::kFocus, 0xf2));
    p.setFont(font());
    drawPlainText(p, box.rect, Qt::AlignCenter, text(), style::color(style::kInk));
}

}  // namespace pomvee::ui::device_parts
