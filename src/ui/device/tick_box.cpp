/*
 * Paints the check box and its label by hand, while QCheckBox keeps the checked state and turns
 * clicks and keys into signals.
 */
#include "ui/device/tick_box.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/device/focus_ring.h"
#include "ui/kit/device_style.h"
#include "ui/kit/painting.h"

namespace pomvee::ui::device_parts {

TickBox::TickBox(QWidget* parent) : QCheckBox(QStringLiteral("Always on top"), parent) {
    setFont(style::font(style::kMenu));
    setCursor(Qt::PointingHandCursor);
    watchFocusRings();
    setAccessibleName(QStringLiteral("Always on top"));
}

// The whole widget reacts, including the blank space after the text; the base class would ask the
// widget style for the area.
bool TickBox::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

void TickBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Centred vertically: a widget 20 px high puts the box's top at 3.5.
    const QRectF box(1, (height() - 13) / 2.0, 13, 13);
    const RoundBox tick{box, 3, 3};
    p.fillPath(tick.path(), style::color(style::kWhite));
    p.fillPath(tick.path().subtracted(tick.grown(-1.5).path()), style::color(style::kMenuInk));
    if (isChecked()) {
        QPainterPath mark;
        mark.moveTo(box.left() + 3, box.center().y());
        mark.lineTo(box.left() + 5.6, box.bottom() - 3.3);
        mark.lineTo(box.right() - 2.8, box.top() + 3);
        p.setPen(
            QPen(style::color(style::kMenuInk), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(mark);
    }
    if (showsFocusRing(this)) paintFocusOutline(p, tick, 1, 2, style::color(style::kFocus, 0xf2));
    p.setFont(font());
    // The box ends at x = 14, so the label starts at 19 and is elided to the width that is left.
    const QRectF text(box.right() + 5, 0, width() - box.right() - 5, height());
    drawPlainText(p, text, Qt::AlignLeft | Qt::AlignVCenter,
                  elided(font(), this->text(), text.width()), style::color(style::kMenuInk));
}

}  // namespace pomvee::ui::device_parts
