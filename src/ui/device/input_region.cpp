#include "ui/device/input_region.h"

#include <QRectF>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/kit/device_geometry.h"

namespace pomvee::ui {

namespace g = device_geometry;

namespace {

// One rectangle a pixel row high per row the oval crosses, each from the first
// to the last pixel the oval touches in that row: the smoothed edge's faintest
// pixels take the pointer too, as they would where a window's alpha decides.
QRegion ovalRows(const QRectF& oval) {
    const QPointF c = oval.center();
    const double rx = oval.width() / 2;
    const double ry = oval.height() / 2;
    std::vector<QRect> rows;
    const int top = static_cast<int>(std::floor(oval.top()));
    const int bottom = static_cast<int>(std::ceil(oval.bottom()));
    for (int y = top; y < bottom; ++y) {
        // The row is widest at its point nearest the oval's middle line.
        const double nearest = std::clamp(c.y(), double(y), double(y + 1));
        const double t = (nearest - c.y()) / ry;
        const double half = rx * std::sqrt(std::max(0.0, 1 - t * t));
        const int left = static_cast<int>(std::floor(c.x() - half));
        const int right = static_cast<int>(std::ceil(c.x() + half));
        if (right > left) rows.emplace_back(left, y, right - left, 1);
    }
    QRegion region;
    region.setRects(rows.data(), static_cast<int>(rows.size()));
    return region;
}

}  // namespace

QRegion deviceInputRegion(QPoint shellOrigin, const std::optional<QRect>& openMenu, double dpr) {
    // Half a pixel wider all round: the painter's curves and smoothing reach a
    // little past the exact oval.
    constexpr double kEdge = 0.5;
    QRegion region = ovalRows(QRectF(QPointF(shellOrigin) * dpr, QSizeF(g::kShell) * dpr)
                                  .adjusted(-kEdge, -kEdge, kEdge, kEdge));
    if (openMenu) {
        region += QRectF(QPointF(openMenu->topLeft()) * dpr, QSizeF(openMenu->size()) * dpr)
                      .toAlignedRect();
    }
    const QSize window = (QSizeF(g::kWindow) * dpr).toSize();
    return region & QRect(QPoint(0, 0), window);
}

}  // namespace pomvee::ui
