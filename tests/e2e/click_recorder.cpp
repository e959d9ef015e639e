// pomvee-e2e-click-recorder: another program's window under the pet: it
// (nearly) fills the screen and stays below the other windows. It
// prints "ready 0xID" once mapped, then one line for each pointer event it
// receives, with the pointer's place on the screen:
//   press BUTTON X Y / release BUTTON X Y / motion X Y
// Buttons 4 and 5 are the wheel. It runs until it is ended.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "pomvee-e2e-click-recorder: cannot open the display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    // One pixel short of the screen: a window manager takes an undecorated
    // window that fills the screen for a full-screen one, and puts it on top.
    const unsigned width = DisplayWidth(display, screen) - 1;
    const unsigned height = DisplayHeight(display, screen);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width,
                                              height, 0, 0, 0x4a6070);
    XStoreName(display, window, "Click recorder");
    // Below other windows, undecorated and where it asked to be: a window
    // manager keeps it under the pet even when it is clicked and raised.
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom below = XInternAtom(display, "_NET_WM_STATE_BELOW", False);
    XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&below), 1);
    const long motif[5] = {2, 0, 0, 0, 0};  // flags: decorations; decorations: none
    const Atom hints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(display, window, hints, hints, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(motif), 5);
    XSizeHints size{};
    size.flags = USPosition | USSize;
    size.width = static_cast<int>(width);
    size.height = static_cast<int>(height);
    XSetWMNormalHints(display, window, &size);
    XSelectInput(display, window,
                 StructureNotifyMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask);
    XMapWindow(display, window);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
            case MapNotify:
                std::printf("ready 0x%lx\n", window);
                break;
            case ButtonPress:
            case ButtonRelease:
                std::printf("%s %u %d %d\n", event.type == ButtonPress ? "press" : "release",
                            event.xbutton.button, event.xbutton.x_root, event.xbutton.y_root);
                break;
            case MotionNotify:
                std::printf("motion %d %d\n", event.xmotion.x_root, event.xmotion.y_root);
                break;
            default:
                continue;
        }
        std::fflush(stdout);
    }
}
