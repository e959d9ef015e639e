#pragma once

// When a tray callback opens the menu. For one right click Windows sends the
// right button's release and then WM_CONTEXTMENU (version 4 icons); Wine's X11
// tray sends only the release, and the keyboard (Shift+F10, the menu key) only
// WM_CONTEXTMENU. Each kind opens the menu, and the second of a pair does not
// open it again.

#include <cstdint>
#include <optional>

namespace pomvee::desktop::win32 {

enum class MenuRequest { ButtonRelease, ContextMenu };

class TrayMenuRequests {
  public:
    // A request of the other kind this soon after the one that opened the
    // menu is that request's pair.
    static constexpr std::int64_t kPairWindowMs = 500;

    // Whether `request`, arriving at `nowMs` (a steady clock), opens the menu;
    // if it does, the menu counts as open until menuClosed.
    bool open(MenuRequest request, std::int64_t nowMs);
    void menuClosed();

  private:
    bool menuOpen_ = false;
    struct Opening {
        MenuRequest request;
        std::int64_t atMs;
    };
    std::optional<Opening> last_;
};

}  // namespace pomvee::desktop::win32
