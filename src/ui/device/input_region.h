#pragma once

// Where the device takes the pointer: only where it is drawn, so that a press
// beside the oval reaches whatever lies under the transparent window.

#include <QPoint>
#include <QRect>
#include <QRegion>

#include <optional>

namespace pomvee::ui {

// The window's pixels at a device-pixel ratio that take the pointer: every
// pixel the shell's oval touches (border and smoothed edge included) with the
// shell's top-left corner at `shellOrigin`, and the open shell menu's box;
// both in window coordinates, and cut to the window.
QRegion deviceInputRegion(QPoint shellOrigin, const std::optional<QRect>& openMenu,
                          double devicePixelRatio);

}  // namespace pomvee::ui
