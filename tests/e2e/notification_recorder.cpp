// pomvee-e2e-notifications: a stand-in for the desktop's notification server
// on the session bus of an end-to-end test. It owns
// org.freedesktop.Notifications, answers every call a client may make, and
// appends each Notify call to the file named on the command line as one line:
// application name, summary and body, separated by tabs, and a fourth field
// "suppress-sound" when the call asks for no sound. It prints "ready"
// once the name is owned, so a script knows when it may start the program.

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFile>
#include <QStringList>

#include <cstdio>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// Tabs and line breaks inside a text would break the one-line record.
QString oneLine(QString text) {
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

class Recorder final : public QDBusVirtualObject {
  public:
    explicit Recorder(QString logPath) : logPath_(std::move(logPath)) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QString member = message.member();
        if (member == QStringLiteral("Notify")) {
            record(message);
            connection.send(message.createReply(QVariant::fromValue(++lastId_)));
        } else if (member == QStringLiteral("GetCapabilities")) {
            connection.send(message.createReply(QStringList{QStringLiteral("body")}));
        } else if (member == QStringLiteral("GetServerInformation")) {
            connection.send(message.createReply(
                QVariantList{QStringLiteral("e2e-recorder"), QStringLiteral("pomvee-tests"),
                             QStringLiteral("1"), QStringLiteral("1.2")}));
        } else if (member == QStringLiteral("CloseNotification")) {
            connection.send(message.createReply());
        } else {
            return false;
        }
        return true;
    }

  private:
    void record(const QDBusMessage& message) {
        const QVariantList args = message.arguments();
        QString line;
        if (message.signature() == QStringLiteral("susssasa{sv}i")) {
            line = oneLine(args[0].toString()) + QLatin1Char('\t') + oneLine(args[3].toString()) +
                   QLatin1Char('\t') + oneLine(args[4].toString());
            const QVariantMap hints = qdbus_cast<QVariantMap>(args[6]);
            if (hints.value(QStringLiteral("suppress-sound")).toBool())
                line += QStringLiteral("\tsuppress-sound");
        } else {
            line = QStringLiteral("unexpected signature ") + message.signature();
        }
        QFile log(logPath_);
        if (log.open(QIODevice::Append)) log.write((line + QLatin1Char('\n')).toUtf8());
    }

    QString logPath_;
    uint lastId_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: pomvee-e2e-notifications LOG-FILE\n");
        return 2;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    Recorder recorder(QString::fromLocal8Bit(argv[1]));
    if (!bus.isConnected() || !bus.registerVirtualObject(kPath, &recorder) ||
        !bus.registerService(kService)) {
        std::fprintf(stderr, "pomvee-e2e-notifications: cannot serve %s on the session bus\n",
                     qPrintable(kService));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
