#pragma once

// The pixels of a native window that take the pointer. Elsewhere presses,
// moves and the wheel pass to whatever lies under the window, while what is
// drawn there stays as it is.

#include <QRegion>

class QWindow;

namespace pomvee::desktop {

// Whether this window system needs to be told the region. On X11 it does (the
// window's input shape). On Windows it does not: a translucent frameless Qt
// window is a layered window drawn with per-pixel alpha, and Windows lets the
// pointer through wherever that alpha is zero.
bool platformTakesInputShape();

// Gives the created native window its region, in native pixels; false when it
// could not be given.
bool applyInputShape(QWindow& window, const QRegion& nativeRegion);

}  // namespace pomvee::desktop
