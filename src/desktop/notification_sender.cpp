#include "desktop/notification_sender.h"

#include <QtGlobal>

#if defined(QT_DBUS_LIB) && defined(Q_OS_LINUX)
#include <QDBusConnection>
#include <QDBusError>
#define POMVEE_HOST_DBUS_NOTIFICATIONS 1
#endif

namespace pomvee::host {

DesktopNotificationSender::DesktopNotificationSender(QSystemTrayIcon* tray) : tray_(tray) {
#ifdef POMVEE_HOST_DBUS_NOTIFICATIONS
    service_ = ui::createSessionNotificationService();
#endif
}

DesktopNotificationSender::~DesktopNotificationSender() = default;

Status DesktopNotificationSender::send(const std::string& title, const std::string& body) {
#ifdef POMVEE_HOST_DBUS_NOTIFICATIONS
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        const QString reason = bus.lastError().message();
        return Status::failure(reason.isEmpty() ? "the session bus is not available"
                                                : reason.toStdString());
    }
    // Handed over; the reply does not wait for the notification to appear.
    service_->notify(title, body, false);
    return Status::success();
#else
    if (tray_ == nullptr || !QSystemTrayIcon::supportsMessages()) {
        return Status::failure("desktop notifications are not supported here");
    }
    tray_->showMessage(QString::fromStdString(title), QString::fromStdString(body),
                       QSystemTrayIcon::NoIcon);
    return Status::success();
#endif
}

}  // namespace pomvee::host
