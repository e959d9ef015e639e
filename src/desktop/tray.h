#pragma once

// The tray icon: a left click shows the window; its menu shows, hides, resets
// the pet and quits.

#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pomvee::desktop {

struct TrayActions {
    std::function<void()> show;
    std::function<void()> hide;
    std::function<void()> resetPet;
    std::function<void()> quit;
};

class Tray final {
  public:
    // Null, with the reason, when the desktop has no system tray.
    static std::unique_ptr<Tray> create(const QIcon& icon, TrayActions actions, std::string* error);

    QSystemTrayIcon& icon() { return icon_; }
    QMenu& menu() { return menu_; }

  private:
    Tray(const QIcon& icon, TrayActions actions);

    TrayActions actions_;
    QMenu menu_;
    QSystemTrayIcon icon_;
};

}  // namespace pomvee::desktop
