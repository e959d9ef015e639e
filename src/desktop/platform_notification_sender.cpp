#include "desktop/platform_notification_sender.h"

#include <QtGlobal>

#include "desktop/tray.h"
#include "ui/notify/freedesktop_notifications.h"

#if defined(QT_DBUS_LIB) && defined(Q_OS_LINUX)
#define POMVEE_HOST_DBUS_NOTIFICATIONS 1
#endif

namespace pomvee::desktop {

PlatformNotificationSender::PlatformNotificationSender(Tray* tray) : tray_(tray) {}

PlatformNotificationSender::~PlatformNotificationSender() = default;

void PlatformNotificationSender::send(const std::string& title, const std::string& body,
                                      bool silent, std::function<void(host::Status)> done) {
#ifdef POMVEE_HOST_DBUS_NOTIFICATIONS
    (void)tray_;
    // Handed over now; the reply waits for the service to take it (not for it
    // to appear), so that with no service the interface falls back to its own.
    ui::sendSessionBusNotification(
        title, body, silent, [done = std::move(done)](std::optional<std::string> failure) {
            done(failure ? host::Status::failure(std::move(*failure)) : host::Status::success());
        });
#else
    std::string error = "desktop notifications are not supported here";
    if (tray_ == nullptr || !tray_->showMessage(title, body, silent, &error)) {
        return done(host::Status::failure(std::move(error)));
    }
    done(host::Status::success());
#endif
}

}  // namespace pomvee::desktop
