#pragma once

// When the Windows user is busy, decided from plain facts that the busy watch
// gathers from the system (busy_watch_windows.cpp, window_facts_windows.cpp).
// Nothing here calls the system, so every rule is tested on any platform.

#include <optional>
#include <string>

namespace pomvee::desktop {

// The shell's answer to SHQueryUserNotificationState, by its documented
// values; a later Windows may answer a value not listed here.
enum class NotificationState : int {
    NotPresent = 1,        // screen saver, locked, another user switched in
    Busy = 2,              // a full-screen program, or presentation settings
    D3DFullScreen = 3,     // an exclusive-mode Direct3D program
    PresentationMode = 4,  // presentation settings on
    AcceptsNotifications = 5,
    QuietTime = 6,  // the first hour after a new sign-in or an upgrade
    App = 7,        // a Store app in front (Windows 8)
};

// What WM_WTSSESSION_CHANGE tells (its wParam, the WTS_* codes).
enum class SessionEvent : unsigned {
    ConsoleConnect = 1,
    ConsoleDisconnect = 2,
    RemoteConnect = 3,
    RemoteDisconnect = 4,
    Logon = 5,
    Logoff = 6,
    Lock = 7,
    Unlock = 8,
    RemoteControl = 9,
};

// The pet's own session as its events have told it: a session starts
// unlocked and attached to a screen (the program starts with the user there).
struct SessionState {
    bool locked = false;
    // Shown on a screen, local or remote; a session switched away from (fast
    // user switching) or a remote session left open is shown on none.
    bool attached = true;
    bool operator==(const SessionState&) const = default;
};

SessionState afterSessionEvent(SessionState state, SessionEvent event);

// Whether a call is held: the user is away from this session, a full-screen
// window is in front, or the shell does not say that it accepts
// notifications. `shell` is empty when the shell could not be asked; that
// holds the call too (see busy_facts.cpp).
bool userBusy(std::optional<NotificationState> shell, SessionState session, bool fullScreenInFront);

struct ScreenRect {
    long left = 0;
    long top = 0;
    long right = 0;
    long bottom = 0;
    bool operator==(const ScreenRect&) const = default;
};

// A top-level window as the busy watch sees it.
struct WindowFacts {
    ScreenRect bounds;   // what is drawn: DWM's frame bounds, without invisible borders
    ScreenRect monitor;  // the whole of the monitor that holds most of it
    bool visible = true;
    bool minimised = false;
    bool maximised = false;
    bool caption = false;      // a title bar (WS_CAPTION)
    bool cloaked = false;      // on another virtual desktop, a suspended app, hidden by the shell
    bool shellHandle = false;  // the desktop window or the shell's window
    bool ownProcess = false;   // one of the pet's own windows
    std::wstring className;
    std::wstring process;  // the image's path or file name; empty when unknown
};

// The shell's own surfaces that cover a monitor without being a program the
// user is busy with: the desktop, the taskbars, the task switchers, Task
// View, the snipping overlay, the lock screen.
bool isShellWindow(const WindowFacts& window);

// Whether `window` fills its monitor as a game, a film or a slide show does.
bool fillsMonitor(const WindowFacts& window);

// Whether the foreground window `front` fills the monitor `monitor`.
bool fillsMonitor(const std::optional<WindowFacts>& front, const ScreenRect& monitor);

}  // namespace pomvee::desktop
