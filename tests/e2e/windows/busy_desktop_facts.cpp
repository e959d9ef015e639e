// busy_desktop's view of a window through the program's own eyes: the facts
// as the busy watch gathers them (window_facts_windows.cpp) and its verdict.
#include <cstdio>

#include "desktop/busy_facts.h"
#include "desktop/window_facts_windows.h"

#include <dwmapi.h>

using namespace pomvee::desktop;

extern "C" int busy_desktop_print_facts(HWND window) {
    const std::optional<WindowFacts> facts = windowFacts(window);
    if (!facts) return 2;
    // Whether the visible bounds came from DWM or fell back on the window's rectangle.
    RECT frame{};
    const bool fromDwm =
        SUCCEEDED(DwmGetWindowAttribute(window, DWMWA_EXTENDED_FRAME_BOUNDS, &frame, sizeof frame));
    const auto rect = [](const ScreenRect& r) {
        static char text[2][64];
        static int which = 0;
        which ^= 1;
        std::snprintf(text[which], sizeof text[which], "%ld,%ld,%ld,%ld", r.left, r.top, r.right,
                      r.bottom);
        return text[which];
    };
    std::printf(
        "bounds=%s (%s) monitor=%s visible=%d minimised=%d maximised=%d caption=%d "
        "cloaked=%d shell=%d class=%ls process=\"%ls\" fills=%d\n",
        rect(facts->bounds), fromDwm ? "dwm" : "window-rect", rect(facts->monitor), facts->visible,
        facts->minimised, facts->maximised, facts->caption, facts->cloaked, isShellWindow(*facts),
        facts->className.c_str(), facts->process.c_str(), fillsMonitor(*facts));
    return 0;
}
