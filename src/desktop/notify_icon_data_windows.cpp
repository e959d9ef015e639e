#include "desktop/notify_icon_data_windows.h"

#include <algorithm>
#include <climits>

namespace pomvee::desktop::win32 {
namespace {

constexpr wchar_t kEllipsis = L'\u2026';

bool isHighSurrogate(wchar_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

template <std::size_t N>
void copyInto(wchar_t (&field)[N], std::wstring_view text) {
    const std::wstring clipped = clippedText(text, N);
    std::copy(clipped.begin(), clipped.end(), field);
    field[clipped.size()] = L'\0';
}

NOTIFYICONDATAW emptyData(HWND window) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window;
    data.uID = kTrayIconId;
    return data;
}

}  // namespace

std::wstring clippedText(std::wstring_view text, std::size_t capacity) {
    if (capacity == 0) return {};
    const std::size_t room = capacity - 1;  // the terminating zero
    if (text.size() <= room) return std::wstring(text);
    if (room == 0) return {};
    std::size_t keep = room - 1;  // and the ellipsis
    if (keep > 0 && isHighSurrogate(text[keep - 1])) --keep;
    std::wstring clipped(text.substr(0, keep));
    clipped.push_back(kEllipsis);
    return clipped;
}

std::wstring wideFromUtf8(std::string_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX));
    const int units = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), units);
    return wide;
}

NOTIFYICONDATAW trayIconData(HWND window, HICON icon, std::wstring_view tooltip) {
    NOTIFYICONDATAW data = emptyData(window);
    // Version 4 shows the standard tooltip only when asked to.
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP;
    data.uCallbackMessage = kTrayCallbackMessage;
    data.hIcon = icon;
    copyInto(data.szTip, tooltip);
    data.uVersion = NOTIFYICON_VERSION_4;
    return data;
}

NOTIFYICONDATAW balloonData(HWND window, std::wstring_view title, std::wstring_view body,
                            bool silent, HICON balloonIcon) {
    // One sound per call whatever `silent` says: the system's sound would be a
    // second one after the pet's beep, or a sound from a muted pet.
    (void)silent;
    NOTIFYICONDATAW data = emptyData(window);
    data.uFlags = NIF_INFO;
    data.dwInfoFlags = NIIF_USER | NIIF_LARGE_ICON | NIIF_NOSOUND | NIIF_RESPECT_QUIET_TIME;
    data.hBalloonIcon = balloonIcon;
    copyInto(data.szInfoTitle, title);
    // An empty text would take the balloon away instead of showing it.
    copyInto(data.szInfo, body.empty() ? std::wstring_view(L" ") : body);
    return data;
}

}  // namespace pomvee::desktop::win32
