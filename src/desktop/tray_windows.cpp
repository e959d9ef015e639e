// Windows: the notification-area icon, owned here rather than through
// QSystemTrayIcon, because Qt sends its balloons without NIIF_NOSOUND and
// every notification would then sound twice (the pet's beep and the system's
// chime), or once from a muted pet. A hidden top-level window (message-only
// windows miss the TaskbarCreated broadcast) takes the icon's callbacks; what
// they ask for runs from the event loop, never inside the window procedure.

#include <QCoreApplication>
#include <QImage>
#include <QMetaObject>
#include <QPixmap>

#include <chrono>
#include <utility>

#include "desktop/notify_icon_data_windows.h"
#include "desktop/tray.h"
#include "desktop/tray_menu_requests.h"

#include <windowsx.h>

namespace pomvee::desktop {
namespace {

using win32::MenuRequest;

constexpr wchar_t kWindowClass[] = L"PomveeTrayIcon";
constexpr wchar_t kTooltip[] = L"Pomvee";

enum MenuCommand : UINT { kShow = 1, kHide, kResetPet, kQuit };

HICON iconOfSize(const QIcon& icon, int metricX, int metricY) {
    const QSize size(GetSystemMetrics(metricX), GetSystemMetrics(metricY));
    return icon.pixmap(size).toImage().scaled(size).toHICON();
}

std::int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void later(std::function<void()> run) {
    if (!run) return;
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(run), Qt::QueuedConnection);
}

class WindowsTray final : public Tray {
  public:
    WindowsTray(const QIcon& icon, TrayActions actions)
        : actions_(std::move(actions)),
          smallIcon_(iconOfSize(icon, SM_CXSMICON, SM_CYSMICON)),
          largeIcon_(iconOfSize(icon, SM_CXICON, SM_CYICON)),
          taskbarCreated_(RegisterWindowMessageW(L"TaskbarCreated")) {
        menu_ = CreatePopupMenu();
        AppendMenuW(menu_, MF_STRING, kShow, L"Show");
        AppendMenuW(menu_, MF_STRING, kHide, L"Hide");
        AppendMenuW(menu_, MF_STRING, kResetPet, L"Reset Pet");
        AppendMenuW(menu_, MF_STRING, kQuit, L"Quit");
    }

    ~WindowsTray() override {
        if (window_ != nullptr) {
            NOTIFYICONDATAW data = win32::trayIconData(window_, nullptr, {});
            Shell_NotifyIconW(NIM_DELETE, &data);
            DestroyWindow(window_);
        }
        UnregisterClassW(kWindowClass, GetModuleHandleW(nullptr));
        if (menu_ != nullptr) DestroyMenu(menu_);
        if (smallIcon_ != nullptr) DestroyIcon(smallIcon_);
        if (largeIcon_ != nullptr) DestroyIcon(largeIcon_);
    }

    bool createWindow(std::string* error) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &WindowsTray::windowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kWindowClass;
        if (RegisterClassExW(&windowClass) == 0) {
            if (error) *error = "could not register the tray icon's window class";
            return false;
        }
        window_ = CreateWindowExW(WS_EX_TOOLWINDOW, kWindowClass, L"Pomvee tray", WS_POPUP, 0, 0, 0,
                                  0, nullptr, nullptr, windowClass.hInstance, nullptr);
        if (window_ == nullptr) {
            if (error) *error = "could not create the tray icon's window";
            return false;
        }
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        // A pet started with more rights than explorer still hears it restart.
        ChangeWindowMessageFilterEx(window_, taskbarCreated_, MSGFLT_ALLOW, nullptr);
        // Up at once, before the window shows: adding it is quick here, and an
        // icon added after the window took the window's keyboard focus under Wine.
        showIcon();
        return true;
    }

    void showIcon() override {
        if (iconUp_) return;
        iconUp_ = true;
        // Before explorer runs (early at sign-in) this fails, and TaskbarCreated adds it later.
        addIcon();
    }

    bool showMessage(const std::string& title, const std::string& body, bool silent,
                     std::string* error) override {
        showIcon();  // a balloon needs its icon, even before the first frame is out
        NOTIFYICONDATAW data = win32::balloonData(window_, win32::wideFromUtf8(title),
                                                  win32::wideFromUtf8(body), silent, largeIcon_);
        if (Shell_NotifyIconW(NIM_MODIFY, &data)) return true;
        if (error) *error = "the notification area did not take the notification";
        return false;
    }

  private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<WindowsTray*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self != nullptr) {
            if (message == win32::kTrayCallbackMessage) {
                self->iconEvent(LOWORD(lParam), wParam);
                return 0;
            }
            if (message == self->taskbarCreated_ && self->taskbarCreated_ != 0 && self->iconUp_) {
                self->addIcon();
                return 0;
            }
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    void addIcon() {
        NOTIFYICONDATAW data = win32::trayIconData(window_, smallIcon_, kTooltip);
        if (!Shell_NotifyIconW(NIM_ADD, &data)) {
            // Still there from before explorer restarted: take it over as it is.
            Shell_NotifyIconW(NIM_MODIFY, &data);
        }
        Shell_NotifyIconW(NIM_SETVERSION, &data);
    }

    // Version 4 callbacks: the event in the low word of lParam, the anchor
    // point in wParam.
    void iconEvent(UINT event, WPARAM anchor) {
        switch (event) {
            case WM_LBUTTONUP:
            case NIN_SELECT:
            case NIN_KEYSELECT:
                // Showing twice (a click brings both the release and the select) is harmless.
                later(actions_.show);
                return;
            case WM_RBUTTONUP:
                return openMenu(MenuRequest::ButtonRelease, anchor);
            case WM_CONTEXTMENU:
                return openMenu(MenuRequest::ContextMenu, anchor);
            default:
                return;
        }
    }

    void openMenu(MenuRequest request, WPARAM anchor) {
        if (!menuRequests_.open(request, steadyMs())) return;
        POINT at{GET_X_LPARAM(anchor), GET_Y_LPARAM(anchor)};
        if (at.x == 0 && at.y == 0) GetCursorPos(&at);
        // Without the foreground a click elsewhere would leave the menu open.
        SetForegroundWindow(window_);
        const UINT align =
            GetSystemMetrics(SM_MENUDROPALIGNMENT) != 0 ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
        const auto chosen = static_cast<UINT>(TrackPopupMenuEx(
            menu_, align | TPM_BOTTOMALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, at.x,
            at.y, window_, nullptr));
        PostMessageW(window_, WM_NULL, 0, 0);  // lets the menu close on the next click away
        menuRequests_.menuClosed();
        switch (chosen) {
            case kShow:
                return later(actions_.show);
            case kHide:
                return later(actions_.hide);
            case kResetPet:
                return later(actions_.resetPet);
            case kQuit:
                return later(actions_.quit);
            default:
                return;
        }
    }

    TrayActions actions_;
    HICON smallIcon_;
    HICON largeIcon_;
    UINT taskbarCreated_;
    HMENU menu_ = nullptr;
    HWND window_ = nullptr;
    bool iconUp_ = false;
    win32::TrayMenuRequests menuRequests_;
};

}  // namespace

std::unique_ptr<Tray> Tray::create(const QIcon& icon, TrayActions actions, std::string* error) {
    auto tray = std::make_unique<WindowsTray>(icon, std::move(actions));
    if (!tray->createWindow(error)) return nullptr;
    return tray;
}

}  // namespace pomvee::desktop
