#pragma once

// Our own line icons for the eleven menu items: outlines on a 24-unit grid,
// stroked (never filled) with round ends and joins.

#include <QColor>
#include <QPainterPath>
#include <QRectF>

#include "ui/navigation/action_menu.h"  // MenuIcon

class QPainter;

namespace pomvee::ui {

inline constexpr double kIconGridUnits = 24.0;
inline constexpr double kIconStrokeUnits = 2.8;
inline constexpr double kIconSizePx = 15.0;

// The outline of the icon on the 24-unit grid.
QPainterPath lineIconPath(MenuIcon icon);

// Strokes the icon scaled into `box` in `color`.
void drawLineIcon(QPainter& painter, MenuIcon icon, const QRectF& box, const QColor& color);

}  // namespace pomvee::ui
