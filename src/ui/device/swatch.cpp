/*
 * Draws one round colour choice of the shell menu and gives out its preset's key, so that the
 * click handler can tell which colour was meant.
 */
#include "ui/device/swatch.h"

#include <QPainter>

#include "ui/kit/device_style.h"
#include "ui/kit/painting.h"
#include "ui/kit/qt_text.h"
#include "ui/kit/shell_colors.h"

namespace pomvee::ui::device_parts {

// The preset is kept by reference, so it must outlive the swatch.
Swatch::Swatch(QWidget* parent, const ShellColorPreset& preset)
    : QAbstractButton(parent), preset_(preset) {
    setFixedSize(24, 24);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(qs(preset.label));
}

std::string_view Swatch::key() const {
    return preset_.key;
}

void Swatch::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    update();
}

void Swatch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const RoundBox circle{QRectF(3, 3, 18, 18), 9, 9};
    p.fillPath(circle.path(), QColor(QRgb(preset_.mid)));
    const RoundBox inside = circle.grown(-2);
    // Taking out the same shape moved down 2 px leaves a thin crescent along the top edge as a
    // highlight.
    p.fillPath(inside.path().subtracted(inside.path().translated(0, 2)),
               style::color(style::kWhite, 0x57));
    p.fillPath(circle.path().subtracted(inside.path()), style::color(style::kShellInk, 0x7a));
    if (active_) paintFocusOutline(p, circle, 1, 2, style::color(style::kShellInk));
}

}  // namespace pomvee::ui::device_parts
