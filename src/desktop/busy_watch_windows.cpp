// The busy watch on Windows: the shell's own verdict
// (SHQueryUserNotificationState) and a foreground window that covers its
// monitor, both asked at the moment they matter. Changes are learned from the
// system's window events: the foreground moving, and the foreground window's
// own moves and resizes (into or out of full screen), delivered through the
// message queue that Qt already pumps. Where those events do not come (Wine
// raises none of them), the moments the program asks anyway and its own
// window's activation still tell the change.

#include "desktop/busy_watch.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QObject>
#include <QWindow>

#include <memory>

#ifndef NOMINMAX
#define NOMINMAX
#endif
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

namespace pomvee::desktop {
namespace {

bool shellSaysBusy() {
    QUERY_USER_NOTIFICATION_STATE state{};
    if (FAILED(SHQueryUserNotificationState(&state))) return false;
    switch (state) {
        case QUNS_BUSY:
        case QUNS_RUNNING_D3D_FULL_SCREEN:
        case QUNS_PRESENTATION_MODE:
        case QUNS_QUIET_TIME:
            return true;
        default:
            return false;
    }
}

// The desktop and the taskbar cover their monitor too, and are not a game.
bool isShell(HWND window) {
    if (window == GetShellWindow() || window == GetDesktopWindow()) return true;
    wchar_t name[32] = {};
    GetClassNameW(window, name, 32);
    return lstrcmpW(name, L"Progman") == 0 || lstrcmpW(name, L"WorkerW") == 0 ||
           lstrcmpW(name, L"Shell_TrayWnd") == 0;
}

// The foreground window's monitor, when the window covers all of it. A
// maximised window's invisible borders can reach past a monitor whose
// taskbar hides itself, so maximised windows never count.
HMONITOR fullScreenMonitor() {
    HWND window = GetForegroundWindow();
    if (!window || isShell(window) || !IsWindowVisible(window) || IsIconic(window) ||
        IsZoomed(window))
        return nullptr;
    RECT rect{};
    if (!GetWindowRect(window, &rect)) return nullptr;
    HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONULL);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!monitor || !GetMonitorInfoW(monitor, &info)) return nullptr;
    const RECT& area = info.rcMonitor;
    const bool covers = rect.left <= area.left && rect.top <= area.top &&
                        rect.right >= area.right && rect.bottom >= area.bottom;
    return covers ? monitor : nullptr;
}

class WindowsBusyWatch;
// Window event callbacks carry no context; there is one watch per program.
WindowsBusyWatch* theWatch = nullptr;

void CALLBACK onWindowEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD,
                            DWORD);

class WindowsBusyWatch final : public BusyWatch {
  public:
    WindowsBusyWatch() {
        theWatch = this;
        foregroundHook_ = SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr,
                                          onWindowEvent, 0, 0, WINEVENT_OUTOFCONTEXT);
        followForeground();
        // The user coming to the pet (or leaving it) moves the foreground.
        QObject::connect(qApp, &QGuiApplication::applicationStateChanged, &context_,
                         [this] { foregroundChanged(); });
    }

    ~WindowsBusyWatch() override {
        if (foregroundHook_) UnhookWinEvent(foregroundHook_);
        if (moveHook_) UnhookWinEvent(moveHook_);
        theWatch = nullptr;
    }

    bool userBusy() override {
        HMONITOR monitor = fullScreenMonitor();
        noticeCovering(monitor != nullptr);
        return monitor != nullptr || shellSaysBusy();
    }

    bool fullScreenInFrontOf(const QWindow& window) override {
        HMONITOR monitor = fullScreenMonitor();
        noticeCovering(monitor != nullptr);
        return monitor && monitor == MonitorFromWindow(reinterpret_cast<HWND>(window.winId()),
                                                       MONITOR_DEFAULTTONEAREST);
    }

    void stackBelowFullScreen(const QWindow& window) override {
        const HWND pet = reinterpret_cast<HWND>(window.winId());
        const auto lower = [pet] {
            HWND front = GetForegroundWindow();
            if (!front || front == pet || fullScreenMonitor() == nullptr) return;
            SetWindowPos(pet, front, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        };
        lower();
        // Once more when the flag change has been handled: a window system
        // that settles it later (Wine does) puts the window back on top.
        QMetaObject::invokeMethod(&context_, lower, Qt::QueuedConnection);
    }

    // Every change of foreground is told: the shell's own busy state has no
    // event, and a new foreground window is the moment to ask it again.
    void foregroundChanged() {
        followForeground();
        announceChange();
    }

    void foregroundMoved(HWND window) {
        if (window != GetForegroundWindow()) return;
        const bool covering = fullScreenMonitor() != nullptr;
        if (covering == covering_) return;
        covering_ = covering;
        announceChange();
    }

  private:
    // A change found by asking, not told by an event: told to the watchers
    // once the asker is done, so that none of them runs inside its question.
    void noticeCovering(bool covering) {
        if (covering == covering_) return;
        covering_ = covering;
        QMetaObject::invokeMethod(&context_, [this] { announceChange(); }, Qt::QueuedConnection);
    }

    // Moves are watched in the foreground window's process only, so other
    // programs' windows never wake this one.
    void followForeground() {
        covering_ = fullScreenMonitor() != nullptr;
        DWORD process = 0;
        if (HWND window = GetForegroundWindow()) GetWindowThreadProcessId(window, &process);
        if (process == moveProcess_) return;
        if (moveHook_) UnhookWinEvent(moveHook_);
        moveHook_ = nullptr;
        moveProcess_ = process;
        if (process != 0 && process != GetCurrentProcessId())
            moveHook_ = SetWinEventHook(EVENT_OBJECT_LOCATIONCHANGE, EVENT_OBJECT_LOCATIONCHANGE,
                                        nullptr, onWindowEvent, process, 0, WINEVENT_OUTOFCONTEXT);
    }

    HWINEVENTHOOK foregroundHook_ = nullptr;
    HWINEVENTHOOK moveHook_ = nullptr;
    DWORD moveProcess_ = 0;
    bool covering_ = false;
    QObject context_;  // ends the queued announcements and the connection with the watch
};

void CALLBACK onWindowEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD,
                            DWORD) {
    if (!theWatch) return;
    if (event == EVENT_SYSTEM_FOREGROUND) return theWatch->foregroundChanged();
    // Only the window itself: carets and other parts of it move all the time.
    if (object == OBJID_WINDOW && child == CHILDID_SELF) theWatch->foregroundMoved(window);
}

}  // namespace

std::unique_ptr<BusyWatch> createBusyWatch() {
    if (theWatch) return std::make_unique<NeverBusy>();
    return std::make_unique<WindowsBusyWatch>();
}

}  // namespace pomvee::desktop
