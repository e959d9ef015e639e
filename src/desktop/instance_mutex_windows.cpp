// The place on Windows: a named mutex in the session's namespace (the system
// closes it with its process, however it ends), and a hidden top-level window
// of a class named after the program that takes the requests of later starts
// as WM_COPYDATA. The later start lets the running one take the foreground
// first, or its window would only flash in the taskbar.

#include <QCoreApplication>
#include <QMetaObject>

#include <string>
#include <utility>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "desktop/instance_transports.h"

namespace pomvee::desktop {
namespace {

// Marks our WM_COPYDATA among any other; the request's word (instance_place.h)
// rides as its bytes.
constexpr ULONG_PTR kRequestTag = 0x504f4d00;  // "POM\0"
// Longer than any request word: anything longer is not ours.
constexpr DWORD kLongestWord = 64;

std::wstring wide(std::string_view text) {
    return std::wstring(text.begin(), text.end());  // the app id is ASCII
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
        // the request is a tag and one of the request words, checked below.
        ChangeWindowMessageFilterEx(window_, WM_COPYDATA, MSGFLT_ALLOW, nullptr);
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        return true;
    }

  private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_COPYDATA) {
            auto* self = reinterpret_cast<MutexGuard*>(GetWindowLongPtrW(window, GWLP_USERDATA));
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            if (self != nullptr && data != nullptr && data->dwData == kRequestTag &&
                data->lpData != nullptr && data->cbData <= kLongestWord) {
                const std::string_view word(static_cast<const char*>(data->lpData), data->cbData);
                if (const auto request = requestFromWord(word)) {
                    // Answered now; acted on from the event loop, so a quit
                    // never ends the program inside the sender's call.
                    QMetaObject::invokeMethod(
                        QCoreApplication::instance(), [self, r = *request] { self->deliver(r); },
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

class MutexAndWindowPlace final : public InstanceTransport {
  public:
    // "Local\": this sign-in session only; and the user's SID, so that another
    // account's pet in this session ("run as") is its own. The window keeps
    // the class an installer looks for; its title names the user's place.
    explicit MutexAndWindowPlace(std::string_view appId)
        : mutexName_(instanceMutexName(appId, currentUserSid())),
          windowClass_(wide(appId) + L".instance") {}

    Taken take() override {
        HANDLE mutex = CreateMutexW(nullptr, FALSE, mutexName_.c_str());
        const DWORD error = GetLastError();
        const PlaceAnswer place = placeAnswerOf(mutex != nullptr, error);
        if (place == PlaceAnswer::Made) {
            auto guard = std::make_unique<MutexGuard>(mutex, windowClass_, mutexName_);
            if (!guard->createWindow()) {
                return {PlaceAnswer::Failed, nullptr, "the hand-over window could not be made"};
            }
            return {PlaceAnswer::Made, std::move(guard), {}};
        }
        if (mutex != nullptr) CloseHandle(mutex);
        if (place == PlaceAnswer::Failed) {
            return {place, nullptr, "the mutex could not be made (" + std::to_string(error) + ")"};
        }
        return {place, nullptr, {}};
    }

    std::optional<PlaceAnswer> held() override {
        HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, mutexName_.c_str());
        if (mutex != nullptr) {
            CloseHandle(mutex);
            return PlaceAnswer::AlreadyExists;
        }
        if (GetLastError() == ERROR_ACCESS_DENIED) return PlaceAnswer::AccessDenied;
        return std::nullopt;
    }

    Sent send(InstanceRequest request, std::chrono::milliseconds limit) override {
        HWND window = FindWindowW(windowClass_.c_str(), mutexName_.c_str());
        if (window == nullptr) return {WindowAnswer::NotFound, "its window did not appear"};
        GetWindowThreadProcessId(window, &processId_);
        if (request != InstanceRequest::Quit) AllowSetForegroundWindow(processId_);
        const std::string_view word = requestWord(request);
        COPYDATASTRUCT data{};
        data.dwData = kRequestTag;
        data.cbData = static_cast<DWORD>(word.size());
        data.lpData = const_cast<char*>(word.data());  // only read, by the system's copy
        DWORD_PTR answer = 0;
        SetLastError(ERROR_SUCCESS);
        if (SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                                SMTO_ABORTIFHUNG | SMTO_BLOCK, static_cast<UINT>(limit.count()),
                                &answer) != 0) {
            if (answer == TRUE) return {WindowAnswer::Took, {}};
            return {WindowAnswer::Silent, "no answer within the time limit"};
        }
        // A window of higher rights that lets no message of ours through.
        if (GetLastError() == ERROR_ACCESS_DENIED) return {WindowAnswer::Refused, {}};
        return {WindowAnswer::Silent, "no answer within the time limit"};
    }

    // The process itself, whose files an installer replaces.
    bool waitForEnd(std::chrono::milliseconds limit) override {
        HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId_);
        if (process == nullptr) return true;  // already gone
        const DWORD waited = WaitForSingleObject(process, static_cast<DWORD>(limit.count()));
        CloseHandle(process);
        return waited == WAIT_OBJECT_0;
    }

    // At sign-in the holder may be starting still (libraries scanned, fonts
    // loaded) long before its window is there; each request then has the
    // whole answer limit.
    Timing timing(const InstanceLimits& limits) const override { return {limits.window, false}; }

  private:
    std::wstring mutexName_;
    std::wstring windowClass_;
    DWORD processId_ = 0;
};

}  // namespace

std::unique_ptr<InstanceTransport> mutexAndWindowPlace(std::string_view appId) {
    return std::make_unique<MutexAndWindowPlace>(appId);
}

}  // namespace pomvee::desktop
