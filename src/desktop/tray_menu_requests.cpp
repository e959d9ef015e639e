#include "desktop/tray_menu_requests.h"

namespace pomvee::desktop::win32 {

bool TrayMenuRequests::open(MenuRequest request, std::int64_t nowMs) {
    // The pair usually arrives inside the menu's own loop, but may come after
    // a menu that closed at once.
    const bool pair = last_ && last_->request != request && nowMs - last_->atMs >= 0 &&
                      nowMs - last_->atMs < kPairWindowMs;
    if (pair) {
        last_.reset();  // a pair has two members: the next request opens again
        return false;
    }
    if (menuOpen_) return false;
    last_ = Opening{request, nowMs};
    menuOpen_ = true;
    return true;
}

void TrayMenuRequests::menuClosed() {
    menuOpen_ = false;
}

}  // namespace pomvee::desktop::win32
