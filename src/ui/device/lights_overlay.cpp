#include "ui/device/lights_overlay.h"

#include <QPainter>

#include "ui/device/shell_painting.h"
#include "ui/kit/device_geometry.h"
#include "ui/kit/painting.h"

namespace pomvee::ui::device_parts {

LightsOverlay::LightsOverlay(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(QRect(QPoint(0, 0), device_geometry::kInterior.size()));
    setAccessibleName(QStringLiteral("Lights off"));
}

void LightsOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const double dpr = paintRatio(p);
    if (overlay_.isNull() || overlay_.devicePixelRatio() != dpr) {
        overlay_ = renderLightsOffOverlay(dpr);
    }
    p.setCompositionMode(QPainter::CompositionMode_Multiply);
    p.drawImage(0, 0, overlay_);
}

}  // namespace pomvee::ui::device_parts
