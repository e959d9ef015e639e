// The busy watch on Windows: the shell's own verdict
// (SHQueryUserNotificationState), the session's lock, and a foreground window
// that fills its monitor, decided by busy_facts.h from facts asked at the
// moment they matter. Changes are learned from the system, never by polling:
// the foreground moving and the foreground window's own moves and resizes
// (window events), the session's lock and unlock (WM_WTSSESSION_CHANGE), and
// WM_SETTINGCHANGE, which top-level windows get when presentation settings
// are turned on or off and when the session is locked or unlocked. None of
// these say when a full-screen program starts or stops; the window events do.
//
// Window events and window messages may arrive inside any call that looks at
// the message queue (a SetWindowPos, a COM call), so their handlers only note
// what changed and post; the watchers run later, from the event loop. Where
// the window events do not come (Wine raises none of them), the moments the
// program asks anyway and its own window's activation still tell the change.

#include "desktop/busy_watch.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QObject>
#include <QWindow>

#include <memory>

#include "desktop/busy_facts.h"
#include "desktop/window_facts_windows.h"

// clang-format off
#include <windows.h>
#include <wtsapi32.h>
// clang-format on

namespace pomvee::desktop {
namespace {

static_assert(static_cast<unsigned>(SessionEvent::ConsoleDisconnect) == WTS_CONSOLE_DISCONNECT);
static_assert(static_cast<unsigned>(SessionEvent::RemoteConnect) == WTS_REMOTE_CONNECT);
static_assert(static_cast<unsigned>(SessionEvent::Lock) == WTS_SESSION_LOCK);
static_assert(static_cast<unsigned>(SessionEvent::Unlock) == WTS_SESSION_UNLOCK);

constexpr wchar_t kMessageWindowClass[] = L"PomveeBusyWatch";

std::optional<WindowFacts> foregroundFacts() {
    return windowFacts(GetForegroundWindow());
}

bool foregroundFillsAMonitor() {
    const std::optional<WindowFacts> front = foregroundFacts();
    return front && fillsMonitor(*front);
}

class WindowsBusyWatch;
// Window event callbacks carry no context; there is one watch per program.
WindowsBusyWatch* theWatch = nullptr;

void CALLBACK onWindowEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD,
                            DWORD);
LRESULT CALLBACK onMessage(HWND window, UINT message, WPARAM w, LPARAM l);

class WindowsBusyWatch final : public BusyWatch {
  public:
    WindowsBusyWatch() {
        theWatch = this;
        openMessageWindow();
        foregroundHook_ = SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr,
                                          onWindowEvent, 0, 0, WINEVENT_OUTOFCONTEXT);
        followForeground();
        // The user coming to the pet (or leaving it) moves the foreground.
        QObject::connect(qApp, &QGuiApplication::applicationStateChanged, &context_,
                         [this] { noted(kForeground); });
    }

    ~WindowsBusyWatch() override {
        if (foregroundHook_) UnhookWinEvent(foregroundHook_);
        if (moveHook_) UnhookWinEvent(moveHook_);
        if (messageWindow_) {
            WTSUnRegisterSessionNotification(messageWindow_);
            DestroyWindow(messageWindow_);
        }
        UnregisterClassW(kMessageWindowClass, GetModuleHandleW(nullptr));
        theWatch = nullptr;
    }

    bool userBusy() override {
        const bool covering = foregroundFillsAMonitor();
        noticeCovering(covering);
        return desktop::userBusy(shellNotificationState(), session_, covering);
    }

    // Only the pet's own monitor: a film on the other one leaves the pet on top.
    bool fullScreenInFrontOf(const QWindow& window) override {
        const std::optional<WindowFacts> front = foregroundFacts();
        noticeCovering(front && fillsMonitor(*front));
        const std::optional<ScreenRect> monitor = monitorOf(reinterpret_cast<HWND>(window.winId()));
        return monitor && fillsMonitor(front, *monitor);
    }

    void stackBelowFullScreen(const QWindow& window) override {
        const HWND pet = reinterpret_cast<HWND>(window.winId());
        const auto lower = [pet] {
            HWND front = GetForegroundWindow();
            if (!front || front == pet || !foregroundFillsAMonitor()) return;
            SetWindowPos(pet, front, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        };
        lower();
        // Once more when the flag change has been handled: a window system
        // that settles it later (Wine does) puts the window back on top.
        QMetaObject::invokeMethod(&context_, lower, Qt::QueuedConnection);
    }

    // What the system told, noted from inside its callback. One queued call
    // takes every note made before it runs.
    static constexpr unsigned kForeground = 1;  // the foreground moved
    static constexpr unsigned kMoved = 2;       // the foreground window moved or resized
    static constexpr unsigned kAsked = 4;       // the session, the settings or the shell changed
    void noted(unsigned what) {
        const bool idle = pending_ == 0;
        pending_ |= what;
        if (idle)
            QMetaObject::invokeMethod(
                &context_, [this] { handlePending(); }, Qt::QueuedConnection);
    }

    void sessionEvent(SessionEvent event) {
        session_ = afterSessionEvent(session_, event);
        noted(kAsked);
    }

    bool isMovedWindowInFront(HWND window) const { return window == GetForegroundWindow(); }

  private:
    void handlePending() {
        const unsigned what = pending_;
        pending_ = 0;
        if (what & kForeground) followForeground();
        // Every change of foreground is told: the shell's own answer has no
        // event of its own, and a new foreground window is the moment to ask
        // it again. A move is told only when it changes the covering.
        if (what & (kForeground | kAsked)) return announceChange();
        const bool covering = foregroundFillsAMonitor();
        if (covering == covering_) return;
        covering_ = covering;
        announceChange();
    }

    // A change found by asking, not told by an event: told to the watchers
    // once the asker is done, so that none of them runs inside its question.
    void noticeCovering(bool covering) {
        if (covering == covering_) return;
        covering_ = covering;
        QMetaObject::invokeMethod(
            &context_, [this] { announceChange(); }, Qt::QueuedConnection);
    }

    // Moves are watched in the foreground window's process only, so other
    // programs' windows never wake this one.
    void followForeground() {
        covering_ = foregroundFillsAMonitor();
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

    // A hidden top-level window: WM_SETTINGCHANGE goes to top-level windows
    // only, and the session's changes to a window registered for them.
    void openMessageWindow() {
        WNDCLASSW type{};
        type.lpfnWndProc = onMessage;
        type.hInstance = GetModuleHandleW(nullptr);
        type.lpszClassName = kMessageWindowClass;
        RegisterClassW(&type);
        messageWindow_ = CreateWindowExW(WS_EX_TOOLWINDOW, kMessageWindowClass, L"", WS_POPUP, 0, 0,
                                         0, 0, nullptr, nullptr, type.hInstance, nullptr);
        if (messageWindow_) WTSRegisterSessionNotification(messageWindow_, NOTIFY_FOR_THIS_SESSION);
    }

    HWND messageWindow_ = nullptr;
    HWINEVENTHOOK foregroundHook_ = nullptr;
    HWINEVENTHOOK moveHook_ = nullptr;
    DWORD moveProcess_ = 0;
    bool covering_ = false;
    SessionState session_;
    unsigned pending_ = 0;
    QObject context_;  // ends the queued calls and the connection with the watch
};

void CALLBACK onWindowEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD,
                            DWORD) {
    if (!theWatch) return;
    if (event == EVENT_SYSTEM_FOREGROUND) return theWatch->noted(WindowsBusyWatch::kForeground);
    // Only the window itself: carets and other parts of it move all the time.
    if (object == OBJID_WINDOW && child == CHILDID_SELF && theWatch->isMovedWindowInFront(window))
        theWatch->noted(WindowsBusyWatch::kMoved);
}

// The message sent when the shell (the taskbar) starts again after a crash.
UINT taskbarCreated() {
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

LRESULT CALLBACK onMessage(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (theWatch) {
        if (message == WM_WTSSESSION_CHANGE) {
            theWatch->sessionEvent(static_cast<SessionEvent>(w));
            return 0;
        }
        if (message == WM_SETTINGCHANGE || message == taskbarCreated())
            theWatch->noted(WindowsBusyWatch::kAsked);
    }
    return DefWindowProcW(window, message, w, l);
}

}  // namespace

std::unique_ptr<BusyWatch> createBusyWatch() {
    if (theWatch) return std::make_unique<NeverBusy>();
    return std::make_unique<WindowsBusyWatch>();
}

}  // namespace pomvee::desktop
