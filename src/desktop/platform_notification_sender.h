#pragma once

// The host's desktop notifications: one notification per call with exactly
// the given title and body, under the application's identity, adding no sound
// when the call is silent.

#include <memory>

#include "host/command_table.h"

namespace pomvee::desktop {

class Tray;

class PlatformNotificationSender final : public host::NotificationSender {
  public:
    // On Linux the freedesktop notification service on the session bus (a
    // silent call asks it to suppress its sound); on other platforms the tray
    // icon's balloons (Windows toasts, which never sound: the pet beeps itself).
    explicit PlatformNotificationSender(Tray* tray);
    ~PlatformNotificationSender() override;

    // On Linux the answer is the service's, once it has given one.
    void send(const std::string& title, const std::string& body, bool silent,
              std::function<void(host::Status)> done) override;

  private:
    Tray* tray_;
};

}  // namespace pomvee::desktop
