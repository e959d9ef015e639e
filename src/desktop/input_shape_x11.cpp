// The input shape on X11: the shape extension's input kind, which changes
// where the window takes the pointer and leaves its bounding shape (and so
// the smoothed edge of what is drawn) alone. Sent through the xcb connection
// Qt's platform plugin already has open.

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>

#include <vector>

#include "desktop/input_shape.h"

namespace pomvee::desktop {
namespace {

xcb_connection_t* shapingConnection() {
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return nullptr;
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(connection, &xcb_shape_id);
    return shape && shape->present ? connection : nullptr;
}

}  // namespace

bool platformTakesInputShape() {
    return shapingConnection() != nullptr;
}

bool applyInputShape(QWindow& window, const QRegion& region) {
    xcb_connection_t* connection = shapingConnection();
    if (!connection || !window.handle()) return false;
    std::vector<xcb_rectangle_t> rects;
    rects.reserve(static_cast<std::size_t>(region.rectCount()));
    for (const QRect& r : region) {
        rects.push_back({static_cast<int16_t>(r.x()), static_cast<int16_t>(r.y()),
                         static_cast<uint16_t>(r.width()), static_cast<uint16_t>(r.height())});
    }
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT,
                         XCB_CLIP_ORDERING_UNSORTED, static_cast<xcb_window_t>(window.winId()), 0,
                         0, static_cast<uint32_t>(rects.size()), rects.data());
    xcb_flush(connection);
    return true;
}

}  // namespace pomvee::desktop
