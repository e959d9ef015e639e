// The place as a unique name on the session bus, the desktop's convention,
// answering the freedesktop Application interface: Activate shows the window,
// and the actions carry the request words of instance_place.h.

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QMetaObject>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <utility>

#include "desktop/instance_transports.h"

namespace pomvee::desktop {
namespace {

constexpr auto kApplicationInterface = "org.freedesktop.Application";

// The object a later start calls: Activate shows the window; the actions
// "background" and "quit" carry the program's two options.
class BusEndpoint final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

  public:
    explicit BusEndpoint(std::function<void(InstanceRequest)> deliver)
        : deliver_(std::move(deliver)) {}

  public slots:
    void Activate(const QVariantMap&) { later(InstanceRequest::Show); }
    void Open(const QStringList&, const QVariantMap&) { later(InstanceRequest::Show); }
    void ActivateAction(const QString& name, const QVariantList&, const QVariantMap&) {
        if (auto request = requestFromWord(name.toStdString())) later(*request);
    }

  private:
    // After the reply has gone: a quit must not end the program before it answers.
    void later(InstanceRequest request) {
        QMetaObject::invokeMethod(
            this, [this, request] { deliver_(request); }, Qt::QueuedConnection);
    }

    std::function<void(InstanceRequest)> deliver_;
};

class BusGuard final : public InstanceGuard {
  public:
    BusGuard(QDBusConnection bus, QString name, QString path)
        : bus_(std::move(bus)),
          name_(std::move(name)),
          path_(std::move(path)),
          endpoint_([this](InstanceRequest request) { deliver(request); }) {}
    ~BusGuard() override {
        if (owned_) bus_.interface()->unregisterService(name_);
        if (registered_) bus_.unregisterObject(path_);
    }

    // The object is there before the name, so a call that finds the name finds the object.
    bool exportEndpoint() {
        registered_ = bus_.registerObject(path_, &endpoint_, QDBusConnection::ExportAllSlots);
        return registered_;
    }
    void setOwned() { owned_ = true; }

  private:
    QDBusConnection bus_;
    QString name_;
    QString path_;
    BusEndpoint endpoint_;
    bool registered_ = false;
    bool owned_ = false;
};

// "com.orvik.pomvee-standalone" -> "/com/orvik/pomvee_standalone"
QString objectPathOf(const QString& name) {
    QString path = QLatin1Char('/') + name;
    path.replace(QLatin1Char('.'), QLatin1Char('/'));
    path.replace(QLatin1Char('-'), QLatin1Char('_'));
    return path;
}

QDBusMessage requestMessage(const QString& name, const QString& path, InstanceRequest request) {
    QVariantMap platformData;
    // Lets a desktop that tracks start-up hand the focus on with the request.
    const QByteArray startupId = qgetenv("DESKTOP_STARTUP_ID");
    if (!startupId.isEmpty()) {
        platformData.insert(QStringLiteral("desktop-startup-id"), QString::fromUtf8(startupId));
    }
    if (request == InstanceRequest::Show) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            name, path, QLatin1String(kApplicationInterface), QStringLiteral("Activate"));
        message << platformData;
        return message;
    }
    const std::string_view word = requestWord(request);
    QDBusMessage message = QDBusMessage::createMethodCall(
        name, path, QLatin1String(kApplicationInterface), QStringLiteral("ActivateAction"));
    message << QString::fromLatin1(word.data(), static_cast<qsizetype>(word.size()))
            << QVariantList() << platformData;
    return message;
}

class SessionBusPlace final : public InstanceTransport {
  public:
    SessionBusPlace(QDBusConnection bus, QString name)
        : bus_(std::move(bus)), name_(std::move(name)), path_(objectPathOf(name_)) {}

    Taken take() override {
        auto guard = std::make_unique<BusGuard>(bus_, name_, path_);
        if (!guard->exportEndpoint()) {
            return {PlaceAnswer::Failed, nullptr, "the bus object could not be registered"};
        }
        const auto reply =
            bus_.interface()->registerService(name_, QDBusConnectionInterface::DontQueueService,
                                              QDBusConnectionInterface::DontAllowReplacement);
        if (!reply.isValid()) {
            return {PlaceAnswer::Failed, nullptr, reply.error().message().toStdString()};
        }
        if (reply.value() != QDBusConnectionInterface::ServiceRegistered) {
            return {PlaceAnswer::AlreadyExists, nullptr, {}};
        }
        guard->setOwned();
        return {PlaceAnswer::Made, std::move(guard), {}};
    }

    std::optional<PlaceAnswer> held() override {
        if (!bus_.interface()->isServiceRegistered(name_).value()) return std::nullopt;
        return PlaceAnswer::AlreadyExists;
    }

    Sent send(InstanceRequest request, std::chrono::milliseconds limit) override {
        const QDBusMessage answer =
            bus_.call(requestMessage(name_, path_, request), QDBus::Block,
                      static_cast<int>(std::max<long long>(limit.count(), 1)));
        if (answer.type() == QDBusMessage::ReplyMessage) return {WindowAnswer::Took, {}};
        const QString error = answer.errorName();
        // The holder ended between finding its name and calling it.
        const bool gone = error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
                          error == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
        return {gone ? WindowAnswer::NotFound : WindowAnswer::Silent,
                answer.errorMessage().toStdString()};
    }

    bool waitForEnd(std::chrono::milliseconds limit) override {
        return waitWhile([this] { return held().has_value(); }, limit);
    }

    // The holder answers on its name from the moment it owns it: no wait
    // beyond the answer's own.
    Timing timing(const InstanceLimits& limits) const override { return {limits.answer, true}; }

  private:
    QDBusConnection bus_;
    QString name_;
    QString path_;
};

}  // namespace

std::unique_ptr<InstanceTransport> sessionBusPlace(std::string_view appId) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return nullptr;
    return std::make_unique<SessionBusPlace>(
        bus, QString::fromLatin1(appId.data(), static_cast<qsizetype>(appId.size())));
}

}  // namespace pomvee::desktop

#include "instance_session_bus.moc"
