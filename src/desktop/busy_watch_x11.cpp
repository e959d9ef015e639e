// The busy watch on X11: the window manager names the active window on the
// root window (_NET_ACTIVE_WINDOW) and keeps its state (_NET_WM_STATE) on the
// window itself; both are followed through the property changes Qt's own
// connection already receives, so nothing is asked while nothing changes.

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWindow>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>

#include "desktop/busy_watch.h"

namespace pomvee::desktop {
namespace {

template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
Owned<Reply> own(Reply* reply) {
    return Owned<Reply>(reply, &std::free);
}

// A screen's rectangle in the window system's own pixels.
QRect nativeRect(const QScreen& screen) {
    const QRect g = screen.geometry();
    const qreal ratio = screen.devicePixelRatio();
    return QRect(qRound(g.x() * ratio), qRound(g.y() * ratio), qRound(g.width() * ratio),
                 qRound(g.height() * ratio));
}

class X11BusyWatch final : public BusyWatch, public QAbstractNativeEventFilter {
  public:
    X11BusyWatch(xcb_connection_t* connection, xcb_window_t root)
        : connection_(connection), root_(root) {
        internAtoms();
        listenTo(root_);
        qGuiApp->installNativeEventFilter(this);
        followActiveWindow();
    }

    ~X11BusyWatch() override {
        if (qGuiApp) qGuiApp->removeNativeEventFilter(this);
        stopListening();
        xcb_flush(connection_);
    }

    bool userBusy() override { return fullScreen_.has_value(); }

    // The window manager's property events keep what is known current, and
    // each is looked at as it comes: nothing is left to gather.
    void refresh() override {}

    bool fullScreenInFrontOf(const QWindow& window) override {
        if (!fullScreen_) return false;
        const qreal ratio = window.devicePixelRatio();
        const QPoint centre = window.geometry().center();
        return fullScreen_->contains(
            QPoint(qRound(centre.x() * ratio), qRound(centre.y() * ratio)));
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7f) {
            case XCB_PROPERTY_NOTIFY: {
                const auto* e = reinterpret_cast<const xcb_property_notify_event_t*>(event);
                if (e->window == root_ && e->atom == activeWindowAtom_) {
                    followActiveWindow();
                } else if (e->window == active_ && e->atom == stateAtom_) {
                    lookAtActiveWindow();
                }
                break;
            }
            case XCB_CONFIGURE_NOTIFY: {
                const auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
                if (e->window == active_) lookAtActiveWindow();
                break;
            }
            case XCB_DESTROY_NOTIFY: {
                const auto* e = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
                if (e->window == active_) {
                    active_ = XCB_WINDOW_NONE;  // gone, and its event mask with it
                    lookAtActiveWindow();
                }
                break;
            }
            default:
                break;
        }
        return false;  // Qt handles every event as before
    }

  private:
    void internAtoms() {
        const char* names[] = {"_NET_ACTIVE_WINDOW",          "_NET_WM_STATE",
                               "_NET_WM_STATE_FULLSCREEN",    "_NET_WM_WINDOW_TYPE",
                               "_NET_WM_WINDOW_TYPE_DESKTOP", "_NET_WM_WINDOW_TYPE_DOCK"};
        xcb_atom_t* targets[] = {&activeWindowAtom_, &stateAtom_,   &fullScreenAtom_,
                                 &typeAtom_,         &desktopAtom_, &dockAtom_};
        xcb_intern_atom_cookie_t cookies[std::size(names)];
        for (std::size_t i = 0; i < std::size(names); ++i)
            cookies[i] = xcb_intern_atom(connection_, 0, std::strlen(names[i]), names[i]);
        for (std::size_t i = 0; i < std::size(names); ++i) {
            auto reply = own(xcb_intern_atom_reply(connection_, cookies[i], nullptr));
            *targets[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        }
    }

    // Adds property and structure events of `window` to what this client
    // already receives from it (Qt's own windows keep their mask); returns the
    // mask before.
    uint32_t listenTo(xcb_window_t window) {
        auto attributes = own(xcb_get_window_attributes_reply(
            connection_, xcb_get_window_attributes(connection_, window), nullptr));
        if (!attributes) return 0;
        const uint32_t before = attributes->your_event_mask;
        const uint32_t mask =
            before | XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        if (mask != before) setEventMask(window, mask);
        return before;
    }

    // A window that is gone by now answers with an error, which is dropped here.
    void setEventMask(xcb_window_t window, uint32_t mask) {
        const xcb_void_cookie_t cookie =
            xcb_change_window_attributes_checked(connection_, window, XCB_CW_EVENT_MASK, &mask);
        xcb_discard_reply(connection_, cookie.sequence);
    }

    void stopListening() {
        if (active_ != XCB_WINDOW_NONE && active_ != root_)
            setEventMask(active_, activeMaskBefore_);
        active_ = XCB_WINDOW_NONE;
    }

    std::optional<xcb_window_t> readActiveWindow() {
        auto reply = own(xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, root_, activeWindowAtom_, XCB_ATOM_WINDOW, 0, 1),
            nullptr));
        if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
            return std::nullopt;
        return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    }

    void followActiveWindow() {
        const xcb_window_t active = readActiveWindow().value_or(XCB_WINDOW_NONE);
        if (active != active_) {
            stopListening();
            // Listened to before it is read, so no change falls between the two.
            if (active != XCB_WINDOW_NONE && active != root_) {
                activeMaskBefore_ = listenTo(active);
                active_ = active;
            }
        }
        lookAtActiveWindow();
    }

    bool hasAtom(xcb_window_t window, xcb_atom_t property, xcb_atom_t wanted) {
        auto reply = own(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, property, XCB_ATOM_ATOM, 0, 64),
            nullptr));
        if (!reply || reply->format != 32) return false;
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        const int count = xcb_get_property_value_length(reply.get()) / 4;
        for (int i = 0; i < count; ++i)
            if (atoms[i] == wanted) return true;
        return false;
    }

    std::optional<QRect> rootRect(xcb_window_t window) {
        const auto geometryCookie = xcb_get_geometry(connection_, window);
        const auto originCookie = xcb_translate_coordinates(connection_, window, root_, 0, 0);
        auto geometry = own(xcb_get_geometry_reply(connection_, geometryCookie, nullptr));
        auto origin = own(xcb_translate_coordinates_reply(connection_, originCookie, nullptr));
        if (!geometry || !origin) return std::nullopt;
        return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    }

    // The active window's area when it fills a monitor: in the full-screen
    // state, or covering one whole; the desktop and panels never count.
    std::optional<QRect> fullScreenArea() {
        if (active_ == XCB_WINDOW_NONE) return std::nullopt;
        if (hasAtom(active_, typeAtom_, desktopAtom_) || hasAtom(active_, typeAtom_, dockAtom_))
            return std::nullopt;
        const std::optional<QRect> area = rootRect(active_);
        if (!area) return std::nullopt;
        if (hasAtom(active_, stateAtom_, fullScreenAtom_)) return area;
        for (const QScreen* screen : QGuiApplication::screens())
            if (area->contains(nativeRect(*screen))) return area;
        return std::nullopt;
    }

    void lookAtActiveWindow() {
        const std::optional<QRect> area = fullScreenArea();
        if (area == fullScreen_) return;
        fullScreen_ = area;
        announceChange();
    }

    xcb_connection_t* connection_;
    xcb_window_t root_;
    xcb_atom_t activeWindowAtom_ = XCB_ATOM_NONE;
    xcb_atom_t stateAtom_ = XCB_ATOM_NONE;
    xcb_atom_t fullScreenAtom_ = XCB_ATOM_NONE;
    xcb_atom_t typeAtom_ = XCB_ATOM_NONE;
    xcb_atom_t desktopAtom_ = XCB_ATOM_NONE;
    xcb_atom_t dockAtom_ = XCB_ATOM_NONE;
    xcb_window_t active_ = XCB_WINDOW_NONE;
    uint32_t activeMaskBefore_ = 0;
    std::optional<QRect> fullScreen_;
};

}  // namespace

std::unique_ptr<BusyWatch> createBusyWatch() {
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return std::make_unique<NeverBusy>();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) return std::make_unique<NeverBusy>();
    return std::make_unique<X11BusyWatch>(connection, screen->root);
}

}  // namespace pomvee::desktop
