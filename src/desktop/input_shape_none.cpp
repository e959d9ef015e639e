// Where the window system is not told an input region: on Windows the
// layered window's own per-pixel alpha decides (see input_shape.h).

#include "desktop/input_shape.h"

namespace pomvee::desktop {

bool platformTakesInputShape() {
    return false;
}

bool applyInputShape(QWindow&, const QRegion&) {
    return false;
}

}  // namespace pomvee::desktop
