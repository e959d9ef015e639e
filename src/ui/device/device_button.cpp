#include "ui/device/device_button.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>

#include <cmath>

#include "ui/device/focus_ring.h"
#include "ui/device/shell_painting.h"
#include "ui/kit/device_geometry.h"
#include "ui/kit/device_style.h"
#include "ui/kit/painting.h"
#include "ui/kit/qt_text.h"
#include "ui/navigation/navigation.h"

namespace pomvee::ui::device_parts {

namespace g = device_geometry;

DeviceButtonWidget::DeviceButtonWidget(QWidget* parent) : QAbstractButton(parent) {
    setFixedSize(kButtonFaceSize, kButtonFaceSize);
    setCursor(Qt::PointingHandCursor);
    watchFocusRings();
}

// Every change of state sets the faces again; each setter repaints the button
// only when it changes something.
void DeviceButtonWidget::setFace(const ButtonFace& face) {
    const QString label = qs(face.label);
    setText(label);
    setAccessibleName(label);
    setEnabled(!face.disabled);
}

// Qt shows the pointer of a disabled widget's nearest enabled parent, never
// its own: the row of buttons shows the not-allowed pointer while a disabled
// button is under the pointer, and none of its own otherwise.
void DeviceButtonWidget::showPointer() {
    // The parent's cursor is shared, so a button away from the pointer must leave it alone.
    if (!hovered_) return;
    if (isEnabled()) {
        parentWidget()->unsetCursor();
    } else {
        parentWidget()->setCursor(Qt::ForbiddenCursor);
    }
}

void DeviceButtonWidget::enterEvent(QEnterEvent* e) {
    hovered_ = true;
    showPointer();
    QAbstractButton::enterEvent(e);
}

void DeviceButtonWidget::leaveEvent(QEvent* e) {
    hovered_ = false;
    // Qt sends this leave before the next button's enter, which can then set its own cursor.
    parentWidget()->unsetCursor();
    QAbstractButton::leaveEvent(e);
}

void DeviceButtonWidget::changeEvent(QEvent* e) {
    if (e->type() == QEvent::EnabledChange) showPointer();
    QAbstractButton::changeEvent(e);
}

bool DeviceButtonWidget::hitButton(const QPoint& pos) const {
    // The hit circle stays put while the pressed label is drawn 3 lower.
    const QPointF d = QPointF(pos) - QRectF(rect()).center();
    return std::hypot(d.x(), d.y()) <= g::kButtonSize / 2.0;
}

// Only the primary button presses; a secondary click is the shell menu's.
void DeviceButtonWidget::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    QAbstractButton::mousePressEvent(e);
}

void DeviceButtonWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Applied while drawing, so a disabled button shares the cached face.
    if (!isEnabled()) p.setOpacity(0.48);
    const bool pressed = isDown();
    const double dpr = paintRatio(p);
    // A pressed face at ratio 1.5 has the key pomvee-button-1-1.5.
    const QString key = QStringLiteral("pomvee-button-%1-%2").arg(pressed).arg(dpr);
    QPixmap face;
    if (!QPixmapCache::find(key, &face)) {
        face = renderButtonFace(pressed ? ButtonLook::Pressed : ButtonLook::Normal, dpr);
        QPixmapCache::insert(key, face);
    }
    p.drawPixmap(0, 0, face);
    const QRectF circle(kButtonFacePad, kButtonFacePad + (pressed ? 3 : 0), g::kButtonSize,
                        g::kButtonSize);
    const QFont font = style::font(style::kButtonLabel);
    p.setFont(font);
    // Taking off 8 keeps at least 4 free on each side of the centred label.
    const QString label = elided(font, text(), circle.width() - 8);
    // The two offset copies come first, so that the label itself covers all but their edges.
    drawPlainText(p, circle.translated(0, 1), Qt::AlignCenter, label, rgba(0xfff5b9bf));
    drawPlainText(p, circle.translated(0, -1), Qt::AlignCenter, label, rgba(0x7b3a0e47));
    drawPlainText(p, circle, Qt::AlignCenter, label, style::color(style::kShellInk));
    if (showsFocusRing(this)) {
        // The ring is drawn at full strength whatever opacity the face had.
        p.setOpacity(1);
        paintFocusOutline(p, RoundBox{circle, circle.width() / 2, circle.height() / 2}, 3, 3,
                          style::color(style::kFocus));
    }
}

}  // namespace pomvee::ui::device_parts
