#pragma once

// The host's desktop notifications: one notification per call with exactly
// the given title and body, under the application's identity.

#include <QSystemTrayIcon>

#include <memory>

#include "host/command_table.h"

namespace pomvee::desktop {

class PlatformNotificationSender final : public host::NotificationSender {
  public:
    // On Linux the freedesktop notification service on the session bus; on
    // other platforms the tray icon's own messages (Windows toasts).
    explicit PlatformNotificationSender(QSystemTrayIcon* tray);
    ~PlatformNotificationSender() override;

    // On Linux the answer is the service's, once it has given one.
    void send(const std::string& title, const std::string& body,
              std::function<void(host::Status)> done) override;

  private:
    QSystemTrayIcon* tray_;
};

}  // namespace pomvee::desktop
