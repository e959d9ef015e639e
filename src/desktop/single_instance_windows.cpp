// Windows: a named mutex in the session's namespace holds the place (the
// system closes it with its process, however it ends), and a hidden top-level
// window of a class named after the program takes the requests of later starts
// as WM_COPYDATA. The later start lets the running one take the foreground
// first, or its window would only flash in the taskbar.

#include "desktop/single_instance.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>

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

DWORD remainingMs(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<DWORD>(std::max<long long>(left, 1));
}

InstanceClaim outcome(Outcome what, std::string detail = {}) {
    return InstanceClaim{what, nullptr, std::move(detail)};
}

bool placeHeld(const std::wstring& mutexName) {
    HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, mutexName.c_str());
    if (mutex == nullptr) return false;
    CloseHandle(mutex);
    return true;
}

class MutexGuard final : public InstanceGuard {
  public:
    MutexGuard(HANDLE mutex, std::wstring windowClass)
        : mutex_(mutex), windowClass_(std::move(windowClass)) {}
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
            CreateWindowExW(WS_EX_TOOLWINDOW, windowClass_.c_str(), windowClass_.c_str(), WS_POPUP,
                            0, 0, 0, 0, nullptr, nullptr, windowClass.hInstance, nullptr);
        if (window_ == nullptr) return false;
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
    HWND window_ = nullptr;
};

// Finds the running program's window (it may still be on its way), lets it
// take the foreground, and sends the request.
Outcome sendToWindow(const std::wstring& windowClass, const std::wstring& mutexName,
                     InstanceRequest request, Clock::time_point deadline, DWORD* processId,
                     std::string* detail) {
    for (;;) {
        HWND window = FindWindowW(windowClass.c_str(), nullptr);
        if (window != nullptr) {
            GetWindowThreadProcessId(window, processId);
            if (request != InstanceRequest::Quit) AllowSetForegroundWindow(*processId);
            COPYDATASTRUCT data{};
            data.dwData = kRequestTag | static_cast<ULONG_PTR>(request);
            DWORD_PTR answer = 0;
            if (SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                                    SMTO_ABORTIFHUNG | SMTO_BLOCK, remainingMs(deadline),
                                    &answer) != 0 &&
                answer == TRUE) {
                return Outcome::HandedOver;
            }
            *detail = "no answer within the time limit";
            return Outcome::NoAnswer;
        }
        if (!placeHeld(mutexName)) return Outcome::NotRunning;  // it ended meanwhile
        if (Clock::now() >= deadline) {
            *detail = "its window did not appear";
            return Outcome::NoAnswer;
        }
        QThread::msleep(20);
    }
}

}  // namespace

InstanceClaim claimInstance(std::string_view appId, InstanceRequest request,
                            InstanceLimits limits) {
    // "Local\": this sign-in session only; another user's pet is their own.
    const std::wstring mutexName = L"Local\\" + wide(appId);
    const std::wstring windowClass = wide(appId) + L".instance";
    const auto deadline = Clock::now() + limits.answer;

    for (int attempt = 0; attempt < 3; ++attempt) {
        if (request != InstanceRequest::Quit) {
            HANDLE mutex = CreateMutexW(nullptr, FALSE, mutexName.c_str());
            if (mutex == nullptr) {
                return outcome(Outcome::Unavailable, "the mutex could not be made (" +
                                                         std::to_string(GetLastError()) + ")");
            }
            if (GetLastError() != ERROR_ALREADY_EXISTS) {
                auto guard = std::make_unique<MutexGuard>(mutex, windowClass);
                if (!guard->createWindow()) {
                    return outcome(Outcome::Unavailable, "the hand-over window could not be made");
                }
                return InstanceClaim{Outcome::First, std::move(guard), {}};
            }
            CloseHandle(mutex);
        } else if (!placeHeld(mutexName)) {
            return outcome(Outcome::NotRunning);
        }

        DWORD processId = 0;
        std::string detail;
        const Outcome sent =
            sendToWindow(windowClass, mutexName, request, deadline, &processId, &detail);
        if (sent == Outcome::NotRunning) {
            if (request == InstanceRequest::Quit) return outcome(Outcome::NotRunning);
            continue;
        }
        if (sent != Outcome::HandedOver || request != InstanceRequest::Quit) {
            return outcome(sent, detail);
        }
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
