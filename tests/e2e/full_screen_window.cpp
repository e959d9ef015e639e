// pomvee-e2e-full-screen [--covering | --windowed]: a window in front that
// fills the screen, as a game, a film or a slide show does. By default it asks
// the window manager for the full-screen state; with --covering it is instead
// a borderless window exactly the size of the screen, in no particular state;
// with --windowed it starts as an ordinary window, and each SIGUSR1 asks the
// window manager to toggle its full-screen state, as a film player's F11
// does. It prints its window id once mapped and runs until asked to close.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <sys/select.h>

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

volatile std::sig_atomic_t toggleWanted = 0;

void wantToggle(int) {
    toggleWanted = 1;
}

// The request a client sends the window manager to change a state of its
// mapped window (action 2: toggle).
void toggleFullScreen(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;
    event.xclient.data.l[1] =
        static_cast<long>(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
    event.xclient.data.l[3] = 1;  // a normal application
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}

}  // namespace

int main(int argc, char** argv) {
    const bool covering = argc == 2 && std::strcmp(argv[1], "--covering") == 0;
    const bool windowed = argc == 2 && std::strcmp(argv[1], "--windowed") == 0;
    if (argc > 2 || (argc == 2 && !covering && !windowed)) {
        std::fprintf(stderr, "usage: pomvee-e2e-full-screen [--covering | --windowed]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "pomvee-e2e-full-screen: cannot open the display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    const unsigned width = DisplayWidth(display, screen);
    const unsigned height = DisplayHeight(display, screen);
    const Window window =
        XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, covering ? width : 400,
                            covering ? height : 300, 0, 0, 0x203040);
    XStoreName(display, window, "Full screen");
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteWindow, 1);

    if (covering) {
        // No frame (the Motif hints every window manager reads), and the
        // position asked for is kept.
        const long motif[5] = {2, 0, 0, 0, 0};  // flags: decorations; decorations: none
        const Atom hints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
        XChangeProperty(display, window, hints, hints, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(motif), 5);
        XSizeHints size{};
        size.flags = USPosition | USSize;
        size.width = static_cast<int>(width);
        size.height = static_cast<int>(height);
        XSetWMNormalHints(display, window, &size);
    } else if (!windowed) {
        // Set before mapping, the state is the window manager's to apply.
        const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
        const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
        XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&fullScreen), 1);
    }
    std::signal(SIGUSR1, wantToggle);
    XSelectInput(display, window, StructureNotifyMask);
    XMapRaised(display, window);
    const int connection = ConnectionNumber(display);
    for (;;) {
        if (toggleWanted) {
            toggleWanted = 0;
            toggleFullScreen(display, window);
        }
        if (!XPending(display)) {
            // Woken by the display or, within a tenth of a second, by the signal.
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(connection, &readable);
            timeval wait{0, 100000};
            select(connection + 1, &readable, nullptr, nullptr, &wait);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify) {
            std::printf("0x%lx\n", window);
            std::fflush(stdout);
        } else if (event.type == ClientMessage &&
                   static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) {
            break;
        }
    }
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return 0;
}
