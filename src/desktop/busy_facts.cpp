#include "desktop/busy_facts.h"

#include <array>
#include <string_view>

namespace pomvee::desktop {
namespace {

// Window class names compare exactly; file names without regard to ASCII case.
bool sameFileName(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::wstring_view fileName(std::wstring_view path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring_view::npos ? path : path.substr(slash + 1);
}

// Classes that only the shell registers.
constexpr std::array<std::wstring_view, 8> kShellClasses = {
    L"Progman",                       // the desktop (GetShellWindow)
    L"WorkerW",                       // the desktop's wallpaper and icon layers
    L"Shell_TrayWnd",                 // the taskbar
    L"Shell_SecondaryTrayWnd",        // the taskbar on the other monitors
    L"#32771",                        // the classic Alt+Tab switch window
    L"MultitaskingViewFrame",         // Alt+Tab and Task View of Windows 10
    L"XamlExplorerHostIslandWindow",  // Alt+Tab, Task View, snap layouts of Windows 11
    L"ForegroundStaging",             // in front for a moment while Task View opens
};

// Programs that are nothing but shell surfaces, whatever their windows' class
// (most are Windows.UI.Core.CoreWindow, a class every Store app has too).
constexpr std::array<std::wstring_view, 7> kShellPrograms = {
    L"LockApp.exe",                  // the lock screen
    L"ScreenClippingHost.exe",       // the snipping overlay (Win+Shift+S)
    L"ShellExperienceHost.exe",      // the action centre, the Start menu of Windows 10
    L"StartMenuExperienceHost.exe",  // the Start menu
    L"SearchHost.exe",               // the search panel of Windows 11
    L"SearchApp.exe",                // the search panel of Windows 10
    L"explorer.exe",                 // Task View as a CoreWindow in some Windows 10 builds;
                                     // explorer's folder windows have a class of their own
};

bool covers(const ScreenRect& outer, const ScreenRect& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

}  // namespace

SessionState afterSessionEvent(SessionState state, SessionEvent event) {
    switch (event) {
        case SessionEvent::Lock:
            state.locked = true;
            break;
        case SessionEvent::Unlock:
            state.locked = false;
            break;
        // Fast user switching detaches the session from the console; a
        // remote sign-in to the same session attaches it again elsewhere.
        case SessionEvent::ConsoleDisconnect:
        case SessionEvent::RemoteDisconnect:
            state.attached = false;
            break;
        case SessionEvent::ConsoleConnect:
        case SessionEvent::RemoteConnect:
            state.attached = true;
            break;
        default:
            break;
    }
    return state;
}

bool userBusy(std::optional<NotificationState> shell, SessionState session,
              bool fullScreenInFront) {
    if (session.locked || !session.attached || fullScreenInFront) return true;
    // Microsoft's rule is to notify only on an explicit "accepts
    // notifications", so every other answer holds the call, a new one
    // included. A failed question holds it too: it fails when the shell is
    // not running (restarting after a crash), when no toast could be shown
    // anyway, and the watch asks again when the shell is back.
    return shell != NotificationState::AcceptsNotifications;
}

bool isShellWindow(const WindowFacts& window) {
    if (window.shellHandle) return true;
    for (std::wstring_view name : kShellClasses)
        if (window.className == name) return true;
    const std::wstring_view program = fileName(window.process);
    for (std::wstring_view name : kShellPrograms) {
        if (!sameFileName(program, name)) continue;
        // Explorer's windows count only as CoreWindow (Task View); its
        // folder windows can be maximised or full screen like any program's.
        if (sameFileName(name, L"explorer.exe"))
            return window.className == L"Windows.UI.Core.CoreWindow";
        return true;
    }
    return false;
}

bool fillsMonitor(const WindowFacts& window) {
    if (!window.visible || window.minimised || window.cloaked || window.ownProcess) return false;
    if (isShellWindow(window)) return false;
    // A maximised window with a title bar is an ordinary window at work; where
    // the taskbar hides itself it reaches every edge of the monitor all the
    // same. Without a title bar, maximised is how many players go full screen.
    if (window.maximised && window.caption) return false;
    return covers(window.bounds, window.monitor);
}

bool fillsMonitor(const std::optional<WindowFacts>& front, const ScreenRect& monitor) {
    return front && front->monitor == monitor && fillsMonitor(*front);
}

}  // namespace pomvee::desktop
