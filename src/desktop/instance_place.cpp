#include "desktop/instance_place.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// after windows.h, whose types it uses
#include <sddl.h>
#endif

namespace pomvee::desktop {
namespace {
// The values of ERROR_ACCESS_DENIED and ERROR_ALREADY_EXISTS (winerror.h);
// spelled out so that the decision builds and is tested everywhere.
constexpr std::uint32_t kAccessDenied = 5;
constexpr std::uint32_t kAlreadyExists = 183;
}  // namespace

std::string_view requestWord(InstanceRequest request) {
    switch (request) {
        case InstanceRequest::Show:
            return "show";
        case InstanceRequest::ShowInBackground:
            return "background";
        case InstanceRequest::Quit:
            return "quit";
    }
    return "show";
}

std::optional<InstanceRequest> requestFromWord(std::string_view word) {
    for (InstanceRequest request :
         {InstanceRequest::Show, InstanceRequest::ShowInBackground, InstanceRequest::Quit}) {
        if (word == requestWord(request)) return request;
    }
    return std::nullopt;
}

PlaceAnswer placeAnswerOf(bool handleMade, std::uint32_t lastError) {
    if (handleMade)
        return lastError == kAlreadyExists ? PlaceAnswer::AlreadyExists : PlaceAnswer::Made;
    // CreateMutexW asks for full access to an existing mutex; a holder with
    // more rights made one this user may not open, so it fails outright.
    return lastError == kAccessDenied ? PlaceAnswer::AccessDenied : PlaceAnswer::Failed;
}

ClaimVerdict claimVerdict(PlaceAnswer place, WindowAnswer window, bool timeLeft) {
    switch (place) {
        case PlaceAnswer::Made:
            return ClaimVerdict::Hold;
        case PlaceAnswer::Failed:
            return ClaimVerdict::Unguarded;
        case PlaceAnswer::AlreadyExists:
        case PlaceAnswer::AccessDenied:
            break;
    }
    switch (window) {
        case WindowAnswer::Took:
            return ClaimVerdict::HandedOver;
        case WindowAnswer::Refused:
            return ClaimVerdict::OutOfReach;
        case WindowAnswer::Silent:
            return ClaimVerdict::NoAnswer;
        case WindowAnswer::NotFound:
            break;
    }
    if (timeLeft) return ClaimVerdict::WaitForWindow;
    return place == PlaceAnswer::AccessDenied ? ClaimVerdict::OutOfReach : ClaimVerdict::NoAnswer;
}

std::wstring instanceMutexName(std::string_view appId, std::wstring_view userSid) {
    std::wstring name = L"Local\\";
    name.append(appId.begin(), appId.end());  // the app id is ASCII
    if (!userSid.empty()) {
        name += L'.';
        name += userSid;
    }
    return name;
}

#ifdef _WIN32
std::wstring currentUserSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    std::wstring sid;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::string buffer(size, '\0');
    if (size != 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
        const auto* user = reinterpret_cast<const TOKEN_USER*>(buffer.data());
        wchar_t* text = nullptr;
        if (ConvertSidToStringSidW(user->User.Sid, &text)) {
            sid = text;
            LocalFree(text);
        }
    }
    CloseHandle(token);
    return sid;
}
#endif

}  // namespace pomvee::desktop
