// The busy watch on Windows: the shell's own verdict
// (SHQueryUserNotificationState), the session's lock, and a foreground window
// that fills its monitor, decided by busy_facts.h from the facts last
// gathered: when the system tells of a change, and when the program refreshes
// at a moment that matters. Changes are learned from the system, never by polling:
// the foreground moving and the foreground window's own moves and resizes
// (window events), the session's lock and unlock (WM_WTSSESSION_CHANGE), and
// WM_SETTINGCHANGE, which top-level windows get when presentation settings
// are turned on or off and when the session is locked or unlocked. None of
// these say when a full-screen program starts or stops; the window events do.
//
// Window events and window messages may arrive inside any call that looks at
// the message queue (a SetWindowPos, a COM call), so their handlers only note
// what changed and post; the facts are gathered and the watchers told later,
// from the event loop. Where the window events do not come (Wine raises none
// of them), the program's refreshes (before it delivers a call, when it
// decides the pet's stacking) and its own window's activation still tell the
// change.

#include "desktop/busy_watch.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QObject>
#include <QWindow>

#include <map>
#include <memory>
#include <optional>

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
void CALLBACK onWindowEvent(HWINEVENTHOOK hook, DWORD event, HWND window, LONG object, LONG child,
                            DWORD, DWORD);
LRESULT CALLBACK onMessage(HWND window, UINT message, WPARAM w, LPARAM l);

// Window event hooks carry no pointer of their own. An out-of-context hook's
// callback runs on the thread that set it, from that thread's message loop,
// and names its hook: this thread's map from hook to watch finds the watch
// (the hook is entered before the loop can run again, so no event comes
// first). The hidden window carries its watch in its user data. Each watch
// thus hears its own events, a second one as well as the first.
thread_local std::map<HWINEVENTHOOK, WindowsBusyWatch*> watchOfHook;

// What the watchers were last told, from the facts last gathered.
struct Answer {
    bool busy = false;
    std::optional<ScreenRect> covered;  // the monitor a full-screen window in front fills
    bool operator==(const Answer&) const = default;
};

class WindowsBusyWatch final : public BusyWatch {
  public:
    WindowsBusyWatch() {
        openMessageWindow();
        foregroundHook_ = hook(EVENT_SYSTEM_FOREGROUND, 0);
        followForeground();
        gather(kAsked);
        told_ = answer();
        // The user coming to the pet (or leaving it) moves the foreground.
        QObject::connect(qApp, &QGuiApplication::applicationStateChanged, &context_,
                         [this] { noted(kForeground); });
    }

    ~WindowsBusyWatch() override {
        unhook(foregroundHook_);
        unhook(moveHook_);
        if (messageWindow_) {
            WTSUnRegisterSessionNotification(messageWindow_);
            DestroyWindow(messageWindow_);
        }
        // Fails, harmlessly, while another watch's window still uses the class.
        UnregisterClassW(kMessageWindowClass, GetModuleHandleW(nullptr));
    }

    bool userBusy() override { return answer().busy; }

    // Only the pet's own monitor: a film on the other one leaves the pet on top.
    bool fullScreenInFrontOf(const QWindow& window) override {
        const std::optional<ScreenRect> monitor = monitorOf(reinterpret_cast<HWND>(window.winId()));
        return monitor && fillsMonitor(front_, *monitor);
    }

    // Asked where the moment matters: the window events do not come
    // everywhere (Wine raises none of them). A change is told to the watchers
    // once the asker is done, so that none of them runs inside its question.
    void refresh() override {
        gather(kAsked);
        if (!answerChanged()) return;
        QMetaObject::invokeMethod(
            &context_, [this] { announceChange(); }, Qt::QueuedConnection);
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
        gather(what);
        if (answerChanged()) announceChange();
    }

    // The foreground window's facts always; the shell's own answer, which has
    // no event of its own, whenever anything but a move is the reason: a new
    // foreground window is the moment to ask it again.
    void gather(unsigned reason) {
        front_ = foregroundFacts();
        if (reason & (kForeground | kAsked)) shell_ = shellNotificationState();
    }

    Answer answer() const {
        Answer now;
        if (front_ && fillsMonitor(*front_)) now.covered = front_->monitor;
        now.busy = desktop::userBusy(shell_, session_, now.covered.has_value());
        return now;
    }

    bool answerChanged() {
        const Answer now = answer();
        if (now == told_) return false;
        told_ = now;
        return true;
    }

    HWINEVENTHOOK hook(DWORD event, DWORD process) {
        HWINEVENTHOOK handle = SetWinEventHook(event, event, nullptr, onWindowEvent, process, 0,
                                               WINEVENT_OUTOFCONTEXT);
        if (handle) watchOfHook[handle] = this;
        return handle;
    }

    static void unhook(HWINEVENTHOOK& handle) {
        if (!handle) return;
        UnhookWinEvent(handle);
        watchOfHook.erase(handle);
        handle = nullptr;
    }

    // Moves are watched in the foreground window's process only, so other
    // programs' windows never wake this one.
    void followForeground() {
        DWORD process = 0;
        if (HWND window = GetForegroundWindow()) GetWindowThreadProcessId(window, &process);
        if (process == moveProcess_) return;
        unhook(moveHook_);
        moveProcess_ = process;
        if (process != 0 && process != GetCurrentProcessId())
            moveHook_ = hook(EVENT_OBJECT_LOCATIONCHANGE, process);
    }

    // A hidden top-level window: WM_SETTINGCHANGE goes to top-level windows
    // only, and the session's changes to a window registered for them.
    void openMessageWindow() {
        WNDCLASSW type{};
        type.lpfnWndProc = onMessage;
        type.hInstance = GetModuleHandleW(nullptr);
        type.lpszClassName = kMessageWindowClass;
        RegisterClassW(&type);  // a second watch finds the class there already
        messageWindow_ = CreateWindowExW(WS_EX_TOOLWINDOW, kMessageWindowClass, L"", WS_POPUP, 0, 0,
                                         0, 0, nullptr, nullptr, type.hInstance, nullptr);
        if (!messageWindow_) return;
        SetWindowLongPtrW(messageWindow_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        WTSRegisterSessionNotification(messageWindow_, NOTIFY_FOR_THIS_SESSION);
    }

    HWND messageWindow_ = nullptr;
    HWINEVENTHOOK foregroundHook_ = nullptr;
    HWINEVENTHOOK moveHook_ = nullptr;
    DWORD moveProcess_ = 0;
    // The facts last gathered, and the session as its events told it.
    std::optional<WindowFacts> front_;
    std::optional<NotificationState> shell_;
    SessionState session_;
    Answer told_;
    unsigned pending_ = 0;
    QObject context_;  // ends the queued calls and the connection with the watch
};

void CALLBACK onWindowEvent(HWINEVENTHOOK hook, DWORD event, HWND window, LONG object, LONG child,
                            DWORD, DWORD) {
    const auto found = watchOfHook.find(hook);
    if (found == watchOfHook.end()) return;  // unhooked while the event was on its way
    WindowsBusyWatch* watch = found->second;
    if (event == EVENT_SYSTEM_FOREGROUND) return watch->noted(WindowsBusyWatch::kForeground);
    // Only the window itself: carets and other parts of it move all the time.
    if (object == OBJID_WINDOW && child == CHILDID_SELF && watch->isMovedWindowInFront(window))
        watch->noted(WindowsBusyWatch::kMoved);
}

// The message sent when the shell (the taskbar) starts again after a crash.
UINT taskbarCreated() {
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

LRESULT CALLBACK onMessage(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (auto* watch =
            reinterpret_cast<WindowsBusyWatch*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
        if (message == WM_WTSSESSION_CHANGE) {
            watch->sessionEvent(static_cast<SessionEvent>(w));
            return 0;
        }
        if (message == WM_SETTINGCHANGE || message == taskbarCreated())
            watch->noted(WindowsBusyWatch::kAsked);
    }
    return DefWindowProcW(window, message, w, l);
}

}  // namespace

std::unique_ptr<BusyWatch> createBusyWatch() {
    return std::make_unique<WindowsBusyWatch>();
}

}  // namespace pomvee::desktop
