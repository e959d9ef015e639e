#include "desktop/notify_icon_data_windows.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace pomvee::desktop::win32 {
namespace {

const std::wstring kEllipsis = L"\u2026";
const std::wstring kSmile = L"\U0001F600";  // a surrogate pair in UTF-16

HWND fakeWindow() {
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1234));
}
HICON fakeIcon(std::uintptr_t value) {
    return reinterpret_cast<HICON>(value);
}

TEST(BalloonData, NeverSoundsRespectsQuietTimeAndCarriesTheApplicationsIcon) {
    for (const bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "sound off" : "sound on");
        const NOTIFYICONDATAW data = balloonData(fakeWindow(), L"Mochi needs attention",
                                                 L"Food hearts are empty.", silent, fakeIcon(0x77));
        EXPECT_EQ(data.cbSize, sizeof(NOTIFYICONDATAW));
        EXPECT_EQ(data.hWnd, fakeWindow());
        EXPECT_EQ(data.uID, kTrayIconId);
        // Only the balloon changes; the icon, tooltip and callback stay as added.
        EXPECT_EQ(data.uFlags, static_cast<UINT>(NIF_INFO));
        EXPECT_NE(data.dwInfoFlags & NIIF_NOSOUND, 0u);
        EXPECT_NE(data.dwInfoFlags & NIIF_RESPECT_QUIET_TIME, 0u);
        EXPECT_EQ(data.dwInfoFlags & NIIF_ICON_MASK, static_cast<DWORD>(NIIF_USER));
        EXPECT_NE(data.dwInfoFlags & NIIF_LARGE_ICON, 0u);
        EXPECT_EQ(data.hBalloonIcon, fakeIcon(0x77));
        EXPECT_EQ(std::wstring(data.szInfoTitle), L"Mochi needs attention");
        EXPECT_EQ(std::wstring(data.szInfo), L"Food hearts are empty.");
    }
}

TEST(BalloonData, TextsFitTheirFieldsAndStayPlain) {
    struct Case {
        const char* what;
        std::wstring title;
        std::wstring body;
        std::wstring shownTitle;
        std::wstring shownBody;
    };
    const std::wstring title63(63, L't');
    const std::wstring body255(255, L'b');
    const Case cases[] = {
        {"markup and mnemonics are text", L"<b>Mochi</b> & Co", L"<i>x</i> &amp; y\r\nz",
         L"<b>Mochi</b> & Co", L"<i>x</i> &amp; y\r\nz"},
        {"full fields", title63, body255, title63, body255},
        {"one unit over", title63 + L"T", body255 + L"B", title63.substr(0, 62) + kEllipsis,
         body255.substr(0, 254) + kEllipsis},
        {"a pair across the cut", std::wstring(61, L't') + kSmile + L"t",
         std::wstring(253, L'b') + kSmile + L"b", std::wstring(61, L't') + kEllipsis,
         std::wstring(253, L'b') + kEllipsis},
        {"a pair just before the cut", std::wstring(60, L't') + kSmile + L"tt",
         std::wstring(252, L'b') + kSmile + L"bb", std::wstring(60, L't') + kSmile + kEllipsis,
         std::wstring(252, L'b') + kSmile + kEllipsis},
        // An empty text would remove the balloon rather than show one.
        {"empty texts", L"", L"", L"", L" "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const NOTIFYICONDATAW data = balloonData(fakeWindow(), c.title, c.body, false, nullptr);
        EXPECT_EQ(std::wstring(data.szInfoTitle), c.shownTitle);
        EXPECT_EQ(std::wstring(data.szInfo), c.shownBody);
    }
}

TEST(TrayIconData, AddsTheIconWithVersion4CallbacksAndItsTooltip) {
    const NOTIFYICONDATAW data = trayIconData(fakeWindow(), fakeIcon(0x55), L"Pomvee");
    EXPECT_EQ(data.cbSize, sizeof(NOTIFYICONDATAW));
    EXPECT_EQ(data.hWnd, fakeWindow());
    EXPECT_EQ(data.uID, kTrayIconId);
    EXPECT_EQ(data.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP));
    EXPECT_EQ(data.uCallbackMessage, kTrayCallbackMessage);
    EXPECT_EQ(data.hIcon, fakeIcon(0x55));
    EXPECT_EQ(data.uVersion, static_cast<UINT>(NOTIFYICON_VERSION_4));
    EXPECT_EQ(std::wstring(data.szTip), L"Pomvee");
    EXPECT_EQ(data.dwInfoFlags, 0u);  // no balloon
}

TEST(ClippedText, KeepsWhatFitsAndNeverSplitsAPair) {
    struct Case {
        std::wstring text;
        std::size_t capacity;
        std::wstring expected;
    };
    const Case cases[] = {
        {L"abc", 4, L"abc"},
        {L"abcd", 4, L"ab" + kEllipsis},
        {L"a" + kSmile + L"b", 4, L"a" + kEllipsis},
        {kSmile, 3, kSmile},
        {kSmile + L"b", 3, kEllipsis},
        {kSmile + L"bc", 3, kEllipsis},
        {L"ab", 2, kEllipsis},
        {L"ab", 1, L""},
        {L"ab", 0, L""},
        {L"", 1, L""},
    };
    for (const Case& c : cases) {
        const std::wstring clipped = clippedText(c.text, c.capacity);
        EXPECT_EQ(clipped, c.expected) << "capacity " << c.capacity;
        EXPECT_LT(clipped.size(), std::max<std::size_t>(c.capacity, 1));
    }
}

TEST(WideFromUtf8, ConvertsNamesAndReplacesBrokenBytes) {
    EXPECT_EQ(wideFromUtf8("Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m"), L"Zo\u00EB \u00C5ngstr\u00F6m");
    EXPECT_EQ(wideFromUtf8("\xF0\x9F\x98\x80"), kSmile);
    EXPECT_EQ(wideFromUtf8(std::string("a\xFF") + "b"), L"a\uFFFDb");
    EXPECT_EQ(wideFromUtf8(""), L"");
}

}  // namespace
}  // namespace pomvee::desktop::win32
