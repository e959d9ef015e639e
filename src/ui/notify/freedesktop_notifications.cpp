// The desktop side of the local notification facility: the freedesktop
// notification service over D-Bus where Qt offers it, nothing elsewhere.

#include <utility>

#include <QtGlobal>

#include "ui/notify/freedesktop_notifications.h"
#include "ui/notify/local_notifications.h"

#if defined(QT_DBUS_LIB) && defined(Q_OS_LINUX)
#define POMVEE_FREEDESKTOP_NOTIFICATIONS 1
#include <atomic>

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QStringList>
#include <QVariantMap>
#endif

namespace pomvee::ui {
namespace {

class NoNotificationService final : public NotificationService {
  public:
    explicit NoNotificationService(NotifySettled settled) : settled_(std::move(settled)) {}
    void notify(const std::string&, const std::string&, bool) override {
        if (settled_) settled_(false);
    }

  private:
    NotifySettled settled_;
};

#ifdef POMVEE_FREEDESKTOP_NOTIFICATIONS

// Let the server pick how long the notification stays.
constexpr qint32 kServerDefaultTimeout = -1;

QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QDBusMessage notifyMessage(const std::string& title, const std::string& body, bool silent) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    QVariantMap hints;
    if (silent) hints.insert(QStringLiteral("suppress-sound"), true);
    message << QString::fromUtf8(kNotificationAppName.data(),
                                 static_cast<qsizetype>(kNotificationAppName.size()))
            << quint32{0}  // a new notification, replacing none
            << QString() << fromUtf8(title) << fromUtf8(body) << QStringList() << hints
            << kServerDefaultTimeout;
    return message;
}

class FreedesktopNotificationService final : public NotificationService {
  public:
    // Only a connection opened here is closed here; the shared session bus is not ours to close.
    FreedesktopNotificationService(QDBusConnection bus, bool ownsConnection, NotifySettled settled)
        : bus_(std::move(bus)), ownsConnection_(ownsConnection), settled_(std::move(settled)) {}

    ~FreedesktopNotificationService() override {
        if (ownsConnection_) QDBusConnection::disconnectFromBus(bus_.name());
    }

    void notify(const std::string& title, const std::string& body, bool silent) override {
        if (!bus_.isConnected()) {
            if (settled_) settled_(false);
            return;
        }
        // Asynchronous so that a slow or absent server never holds up the interface.
        auto* watcher =
            new QDBusPendingCallWatcher(bus_.asyncCall(notifyMessage(title, body, silent)));
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                         [settled = settled_](QDBusPendingCallWatcher* finished) {
                             if (settled) settled(!finished->isError());
                             finished->deleteLater();
                         });
    }

  private:
    QDBusConnection bus_;
    bool ownsConnection_;
    NotifySettled settled_;
};

QString uniqueConnectionName() {
    static std::atomic<int> counter{0};
    return QStringLiteral("pomvee-notifications-%1").arg(++counter);
}

#endif

}  // namespace

void sendSessionBusNotification(const std::string& title, const std::string& body, bool silent,
                                NotifyAnswered answered) {
#ifdef POMVEE_FREEDESKTOP_NOTIFICATIONS
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        const QString reason = bus.lastError().message();
        answered(reason.isEmpty() ? "the session bus is not available" : reason.toStdString());
        return;
    }
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(notifyMessage(title, body, silent)));
    QObject::connect(
        watcher, &QDBusPendingCallWatcher::finished, watcher,
        [answered = std::move(answered)](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            if (!finished->isError()) return answered(std::nullopt);
            const QDBusError error = finished->error();
            answered((error.message().isEmpty() ? error.name() : error.message()).toStdString());
        });
#else
    (void)title;
    (void)body;
    (void)silent;
    answered("desktop notifications are not supported here");
#endif
}

std::unique_ptr<NotificationService> createSessionNotificationService() {
#ifdef POMVEE_FREEDESKTOP_NOTIFICATIONS
    // The session bus is opened by the first notification, not at start.
    return std::make_unique<FirstUseNotificationService>([] {
        return std::make_unique<FreedesktopNotificationService>(QDBusConnection::sessionBus(),
                                                                false, NotifySettled{});
    });
#else
    return std::make_unique<NoNotificationService>(NotifySettled{});
#endif
}

std::unique_ptr<NotificationService> createFreedesktopNotificationService(
    const std::string& busAddress, NotifySettled settled) {
#ifdef POMVEE_FREEDESKTOP_NOTIFICATIONS
    return std::make_unique<FreedesktopNotificationService>(
        QDBusConnection::connectToBus(fromUtf8(busAddress), uniqueConnectionName()), true,
        std::move(settled));
#else
    (void)busAddress;
    return std::make_unique<NoNotificationService>(std::move(settled));
#endif
}

}  // namespace pomvee::ui
