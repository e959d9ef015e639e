#include "desktop/window_facts_windows.h"

// clang-format off
#include <dwmapi.h>
#include <shellapi.h>
// clang-format on

namespace pomvee::desktop {
namespace {

static_assert(static_cast<int>(NotificationState::AcceptsNotifications) ==
              QUNS_ACCEPTS_NOTIFICATIONS);
static_assert(static_cast<int>(NotificationState::App) == QUNS_APP);

ScreenRect rectOf(const RECT& r) {
    return ScreenRect{r.left, r.top, r.right, r.bottom};
}

// What is drawn: a window's rectangle includes invisible resize borders,
// which reach past the monitor's edges when the window is maximised.
ScreenRect visibleBounds(HWND window) {
    RECT rect{};
    if (SUCCEEDED(DwmGetWindowAttribute(window, DWMWA_EXTENDED_FRAME_BOUNDS, &rect, sizeof rect)))
        return rectOf(rect);
    if (!GetWindowRect(window, &rect)) return {};
    return rectOf(rect);
}

bool cloaked(HWND window) {
    DWORD cloak = 0;
    return SUCCEEDED(DwmGetWindowAttribute(window, DWMWA_CLOAKED, &cloak, sizeof cloak)) &&
           cloak != 0;
}

std::wstring className(HWND window) {
    wchar_t name[256] = {};
    const int length = GetClassNameW(window, name, 256);
    return std::wstring(name, length > 0 ? length : 0);
}

// Asking for a process's image needs only the right that every process of
// the user, elevated or not, grants; protected processes answer nothing.
std::wstring processImage(DWORD process) {
    HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process);
    if (!handle) return {};
    wchar_t path[MAX_PATH] = {};
    DWORD length = MAX_PATH;
    std::wstring image;
    if (QueryFullProcessImageNameW(handle, 0, path, &length)) image.assign(path, length);
    CloseHandle(handle);
    return image;
}

}  // namespace

std::optional<ScreenRect> monitorOf(HWND window) {
    HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!monitor || !GetMonitorInfoW(monitor, &info)) return std::nullopt;
    return rectOf(info.rcMonitor);
}

std::optional<WindowFacts> windowFacts(HWND window) {
    if (!window || !IsWindow(window)) return std::nullopt;
    const std::optional<ScreenRect> monitor = monitorOf(window);
    if (!monitor) return std::nullopt;
    WindowFacts facts;
    facts.bounds = visibleBounds(window);
    facts.monitor = *monitor;
    facts.visible = IsWindowVisible(window) != FALSE;
    facts.minimised = IsIconic(window) != FALSE;
    facts.maximised = IsZoomed(window) != FALSE;
    facts.caption = (GetWindowLongW(window, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
    facts.cloaked = cloaked(window);
    facts.shellHandle = window == GetShellWindow() || window == GetDesktopWindow();
    facts.className = className(window);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    facts.ownProcess = process == GetCurrentProcessId();
    if (!facts.ownProcess) facts.process = processImage(process);
    return facts;
}

std::optional<NotificationState> shellNotificationState() {
    QUERY_USER_NOTIFICATION_STATE state{};
    if (FAILED(SHQueryUserNotificationState(&state))) return std::nullopt;
    return static_cast<NotificationState>(state);
}

}  // namespace pomvee::desktop
