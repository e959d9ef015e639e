#pragma once

// The tray icon: a left click shows the window; its menu shows, hides, resets
// the pet and quits; it shows the host's notifications as balloons where the
// desktop has no notification service of its own. One implementation per
// platform: Windows owns its notification-area icon (Qt's cannot send a
// balloon without the system's sound), the others use QSystemTrayIcon.

#include <QIcon>

#include <functional>
#include <memory>
#include <string>

namespace pomvee::desktop {

struct TrayActions {
    std::function<void()> show;
    std::function<void()> hide;
    std::function<void()> resetPet;
    std::function<void()> quit;
};

class Tray {
  public:
    // Null, with the reason, when the desktop has no system tray. Where putting
    // the icon up is slow (an X11 tray embeds it: longer than anything else the
    // program does before its first frame), it waits for showIcon(), which the
    // program calls once its window's first frame is out; where it is quick
    // (Windows) the icon is up at once.
    static std::unique_ptr<Tray> create(const QIcon& icon, TrayActions actions, std::string* error);
    virtual ~Tray() = default;

    // Puts the icon up (again, once, where it is already up: nothing changes).
    virtual void showIcon() = 0;

    // One balloon from the icon with exactly these texts, adding no sound of
    // its own; false, with the reason, when the tray cannot show one.
    virtual bool showMessage(const std::string& title, const std::string& body, bool silent,
                             std::string* error) = 0;
};

}  // namespace pomvee::desktop
