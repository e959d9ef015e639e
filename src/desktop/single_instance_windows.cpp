// Windows: a named mutex in the session's namespace holds the place (the
// system closes it with its process, however it ends), and a hidden top-level
// window of a class named after the program takes the requests of later starts
// as WM_COPYDATA. The later start lets the running one take the foreground
// first, or its window would only flash in the taskbar.

#include "desktop/single_instance.h"

#include "desktop/instance_place.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <optional>
#include <utility>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace pomvee::desktop {
namespace {

using Clock = std::chrono::steady_clock;
using Outcome = InstanceClaim::Outcome;

// Marks our WM_COPYDATA among any other; the request rides in the low byte.
constexpr ULONG_PTR kRequestTag = 0x504f4d00;  // "POM\0"

std::wstring wide(std::string_view text) {
    return std::wstring(text.begin(), text.end());  // the app id is ASCII
}

InstanceClaim outcome(Outcome what, std::string detail = {}) {
    return InstanceClaim{what, nullptr, std::move(detail)};
}

class MutexGuard final : public InstanceGuard {
  public:
    MutexGuard(HANDLE mutex, std::wstring windowClass, std::wstring windowTitle)
        : mutex_(mutex),
          windowClass_(std::move(windowClass)),
          windowTitle_(std::move(windowTitle)) {}
    ~MutexGuard() override {
        if (window_ != nullptr) DestroyWindow(window_);
        UnregisterClassW(windowClass_.c_str(), GetModuleHandleW(nullptr));
        CloseHandle(mutex_);
    }

    bool createWindow() {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &MutexGuard::windowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = windowClass_.c_str();
        if (RegisterClassExW(&windowClass) == 0) return false;
        // Top-level, never shown: a message-only window would not be found by
        // FindWindow, which installers can call too.
        window_ =
            CreateWindowExW(WS_EX_TOOLWINDOW, windowClass_.c_str(), windowTitle_.c_str(), WS_POPUP,
                            0, 0, 0, 0, nullptr, nullptr, windowClass.hInstance, nullptr);
        if (window_ == nullptr) return false;
        // A pet started with administrator rights (by a setup run so) still
        // takes the requests of the user's own starts and of the next update;
        // the request is a tag and a code, checked below.
        ChangeWindowMessageFilterEx(window_, WM_COPYDATA, MSGFLT_ALLOW, nullptr);
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        return true;
    }

  private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_COPYDATA) {
            auto* self = reinterpret_cast<MutexGuard*>(GetWindowLongPtrW(window, GWLP_USERDATA));
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            if (self != nullptr && data != nullptr &&
                (data->dwData & ~ULONG_PTR{0xff}) == kRequestTag) {
                const auto code = static_cast<int>(data->dwData & 0xff);
                if (code <= static_cast<int>(InstanceRequest::Quit)) {
                    // Answered now; acted on from the event loop, so a quit
                    // never ends the program inside the sender's call.
                    const auto request = static_cast<InstanceRequest>(code);
                    QMetaObject::invokeMethod(
                        QCoreApplication::instance(), [self, request] { self->deliver(request); },
                        Qt::QueuedConnection);
                    return TRUE;
                }
            }
            return FALSE;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    HANDLE mutex_;
    std::wstring windowClass_;
    std::wstring windowTitle_;
    HWND window_ = nullptr;
};

// Sends the request to the holder's window and says what became of it.
WindowAnswer sendToWindow(HWND window, InstanceRequest request, std::chrono::milliseconds limit,
                          DWORD* processId) {
    GetWindowThreadProcessId(window, processId);
    if (request != InstanceRequest::Quit) AllowSetForegroundWindow(*processId);
    COPYDATASTRUCT data{};
    data.dwData = kRequestTag | static_cast<ULONG_PTR>(request);
    DWORD_PTR answer = 0;
    SetLastError(ERROR_SUCCESS);
    if (SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                            SMTO_ABORTIFHUNG | SMTO_BLOCK, static_cast<UINT>(limit.count()),
                            &answer) != 0) {
        return answer == TRUE ? WindowAnswer::Took : WindowAnswer::Silent;
    }
    // A window of higher rights that lets no message of ours through.
    return GetLastError() == ERROR_ACCESS_DENIED ? WindowAnswer::Refused : WindowAnswer::Silent;
}

// Whether the place is held, as a quit request (which never takes it) sees it.
std::optional<PlaceAnswer> placeHeldBy(const std::wstring& mutexName) {
    HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, mutexName.c_str());
    if (mutex != nullptr) {
        CloseHandle(mutex);
        return PlaceAnswer::AlreadyExists;
    }
    if (GetLastError() == ERROR_ACCESS_DENIED) return PlaceAnswer::AccessDenied;
    return std::nullopt;
}

}  // namespace

InstanceClaim claimInstance(std::string_view appId, InstanceRequest request,
                            InstanceLimits limits) {
    // "Local\": this sign-in session only; and the user's SID, so that another
    // account's pet in this session ("run as") is its own. The window keeps
    // the class an installer looks for; its title names the user's place.
    const std::wstring mutexName = instanceMutexName(appId, currentUserSid());
    const std::wstring windowClass = wide(appId) + L".instance";
    // At sign-in the holder may be starting still (libraries scanned, fonts
    // loaded); its requests queue once its window is there, so waiting for it
    // costs the user nothing.
    const auto windowDeadline = Clock::now() + limits.window;

    for (int attempt = 0; attempt < 3; ++attempt) {
        PlaceAnswer place = PlaceAnswer::Failed;
        if (request != InstanceRequest::Quit) {
            HANDLE mutex = CreateMutexW(nullptr, FALSE, mutexName.c_str());
            const DWORD error = GetLastError();
            place = placeAnswerOf(mutex != nullptr, error);
            if (place == PlaceAnswer::Made) {
                auto guard = std::make_unique<MutexGuard>(mutex, windowClass, mutexName);
                if (!guard->createWindow()) {
                    return outcome(Outcome::Unavailable, "the hand-over window could not be made");
                }
                return InstanceClaim{Outcome::First, std::move(guard), {}};
            }
            if (mutex != nullptr) CloseHandle(mutex);
            if (place == PlaceAnswer::Failed) {
                return outcome(Outcome::Unavailable,
                               "the mutex could not be made (" + std::to_string(error) + ")");
            }
        } else if (const auto held = placeHeldBy(mutexName)) {
            place = *held;
        } else {
            return outcome(Outcome::NotRunning);
        }

        DWORD processId = 0;
        ClaimVerdict verdict = ClaimVerdict::WaitForWindow;
        bool endedMeanwhile = false;
        while (verdict == ClaimVerdict::WaitForWindow) {
            WindowAnswer window = WindowAnswer::NotFound;
            if (HWND found = FindWindowW(windowClass.c_str(), mutexName.c_str())) {
                window = sendToWindow(found, request, limits.answer, &processId);
            }
            verdict = claimVerdict(place, window, Clock::now() < windowDeadline);
            if (verdict == ClaimVerdict::WaitForWindow) {
                if (!placeHeldBy(mutexName)) {
                    endedMeanwhile = true;
                    break;
                }
                QThread::msleep(20);
            }
        }
        if (endedMeanwhile) {
            if (request == InstanceRequest::Quit) return outcome(Outcome::NotRunning);
            continue;
        }
        switch (verdict) {
            case ClaimVerdict::HandedOver:
                break;
            case ClaimVerdict::OutOfReach:
                return outcome(Outcome::OutOfReach, "it runs with other rights");
            case ClaimVerdict::NoAnswer:
                return outcome(Outcome::NoAnswer, processId == 0
                                                      ? "its window did not appear"
                                                      : "no answer within the time limit");
            default:
                return outcome(Outcome::Unavailable, "no decision");
        }
        if (request != InstanceRequest::Quit) return outcome(Outcome::HandedOver);
        // The quit was taken: wait for the process itself, whose files an installer replaces.
        HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
        if (process == nullptr) return outcome(Outcome::HandedOver);  // already gone
        const DWORD waited = WaitForSingleObject(process, static_cast<DWORD>(limits.end.count()));
        CloseHandle(process);
        return outcome(waited == WAIT_OBJECT_0 ? Outcome::HandedOver : Outcome::DidNotEnd);
    }
    return outcome(Outcome::NoAnswer, "the running program kept ending and starting");
}

}  // namespace pomvee::desktop
