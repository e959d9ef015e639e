#pragma once

// A private D-Bus daemon for one test, and a stand-in for the desktop's
// notification server on it that records every Notify call. The daemon is
// configured without service activation, so no real notification server can
// be started by a test.

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVariantMap>

namespace pomvee::ui::test_support {

class PrivateBus {
  public:
    PrivateBus() {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        installed_ = !program.isEmpty();
        if (!installed_ || !dir_.isValid() || !writeConfig()) return;
        daemon_.start(program, {QStringLiteral("--nofork"), QStringLiteral("--print-address"),
                                QStringLiteral("--config-file=") + configPath()});
        // The daemon prints its address once it listens; it has no other way to say it is ready.
        while (daemon_.waitForReadyRead(10000)) {
            if (!daemon_.canReadLine()) continue;
            address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
            return;
        }
    }
    ~PrivateBus() {
        daemon_.kill();
        daemon_.waitForFinished();
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool installed() const { return installed_; }
    // Empty when dbus-daemon could not be started.
    const QString& address() const { return address_; }

  private:
    QString configPath() const { return dir_.filePath(QStringLiteral("bus.conf")); }

    bool writeConfig() {
        QFile file(configPath());
        if (!file.open(QIODevice::WriteOnly)) return false;
        const QString config = QStringLiteral(
                                   "<!DOCTYPE busconfig PUBLIC "
                                   "\"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                                   "\"http://www.freedesktop.org/standards/dbus/1.0/"
                                   "busconfig.dtd\">\n"
                                   "<busconfig><type>session</type>"
                                   "<listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
                                   // Without the eavesdrop rules even the bus's own
                                   // replies are held back.
                                   "<policy context=\"default\">"
                                   "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                   "<allow eavesdrop=\"true\"/><allow own=\"*\"/>"
                                   "</policy></busconfig>\n")
                                   .arg(dir_.path());
        return file.write(config.toUtf8()) > 0;
    }

    QTemporaryDir dir_;
    QProcess daemon_;
    bool installed_ = false;
    QString address_;
};

struct RecordedNotify {
    QString signature;
    QString appName;
    uint replacesId = 0;
    QString icon;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
    int timeout = 0;
};

// Serves Notify on a connection of its own to the bus at address, answering
// every call or refusing every call.
class FakeNotificationServer final : public QDBusVirtualObject {
  public:
    FakeNotificationServer(const QString& address, bool refuse)
        : bus_(QDBusConnection::connectToBus(address, QStringLiteral("fake-notification-server"))),
          refuse_(refuse) {
        registered_ =
            bus_.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), this) &&
            bus_.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }
    ~FakeNotificationServer() override {
        bus_.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
        QDBusConnection::disconnectFromBus(bus_.name());
    }
    FakeNotificationServer(const FakeNotificationServer&) = delete;
    FakeNotificationServer& operator=(const FakeNotificationServer&) = delete;

    bool registered() const { return registered_; }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() != QStringLiteral("Notify")) return false;
        if (refuse_) {
            connection.send(message.createErrorReply(QStringLiteral("org.example.Refused"),
                                                     QStringLiteral("refused")));
            return true;
        }
        record(message);
        connection.send(message.createReply(QVariant::fromValue(uint{7})));
        return true;
    }

    std::vector<RecordedNotify> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

  private:
    void record(const QDBusMessage& message) {
        const QVariantList args = message.arguments();
        RecordedNotify call;
        call.signature = message.signature();
        if (call.signature == QStringLiteral("susssasa{sv}i")) {
            call.appName = args[0].toString();
            call.replacesId = args[1].toUInt();
            call.icon = args[2].toString();
            call.summary = args[3].toString();
            call.body = args[4].toString();
            call.actions = args[5].toStringList();
            call.hints = qdbus_cast<QVariantMap>(args[6]);
            call.timeout = args[7].toInt();
        }
        std::lock_guard lock(mutex_);
        calls_.push_back(call);
    }

    QDBusConnection bus_;
    bool refuse_;
    bool registered_ = false;
    mutable std::mutex mutex_;
    std::vector<RecordedNotify> calls_;
};

}  // namespace pomvee::ui::test_support
