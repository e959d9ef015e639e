#pragma once

// What the tray icon hands to Shell_NotifyIconW: the icon itself and the
// balloon of a notification (a toast on Windows 10 and 11), built from plain
// texts so that a test can read every field.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace pomvee::desktop::win32 {

// The tray sends its mouse and menu notifications as this message.
inline constexpr UINT kTrayCallbackMessage = WM_APP + 0x21;
inline constexpr UINT kTrayIconId = 1;

// The icon as NIM_ADD and NIM_SETVERSION take it: callbacks in the version 4
// form, the icon and the tooltip.
NOTIFYICONDATAW trayIconData(HWND window, HICON icon, std::wstring_view tooltip);

// A balloon for NIM_MODIFY. It never plays the system's sound: with the pet's
// sound on, the pet beeps itself, and muted, nothing may sound. It is dropped
// during the user's quiet time, and carries `balloonIcon` (the application's
// icon, large) rather than a stock one. The texts are shown as they are, cut
// to the fields' sizes.
NOTIFYICONDATAW balloonData(HWND window, std::wstring_view title, std::wstring_view body,
                            bool silent, HICON balloonIcon);

// `text` fitted into a field of `capacity` UTF-16 units with its terminating
// zero: a text that does not fit ends in an ellipsis, and a surrogate pair is
// never split.
std::wstring clippedText(std::wstring_view text, std::size_t capacity);

// UTF-8 as UTF-16; invalid sequences become U+FFFD.
std::wstring wideFromUtf8(std::string_view text);

}  // namespace pomvee::desktop::win32
