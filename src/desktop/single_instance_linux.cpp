// Linux: a unique name on the session bus, the desktop's convention, answering
// the freedesktop Application interface; where no session bus is reachable, a
// file lock (freed by the kernel when its process dies) beside a Unix socket.
// The socket is a plain one under a QSocketNotifier, so that the idle program
// maps no network library.

#include "desktop/single_instance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QMetaObject>
#include <QObject>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>
#include <QVariantList>
#include <QVariantMap>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace pomvee::desktop {
namespace {

using Clock = std::chrono::steady_clock;
using Outcome = InstanceClaim::Outcome;

constexpr auto kPoll = std::chrono::milliseconds(20);

std::chrono::milliseconds remaining(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return std::max(left, std::chrono::milliseconds(0));
}

const char* requestWord(InstanceRequest request) {
    switch (request) {
        case InstanceRequest::Show:
            return "show";
        case InstanceRequest::ShowInBackground:
            return "background";
        case InstanceRequest::Quit:
            return "quit";
    }
    return "show";
}

std::optional<InstanceRequest> requestFromWord(const QString& word) {
    for (InstanceRequest request :
         {InstanceRequest::Show, InstanceRequest::ShowInBackground, InstanceRequest::Quit}) {
        if (word == QLatin1String(requestWord(request))) return request;
    }
    return std::nullopt;
}

InstanceClaim outcome(Outcome what, std::string detail = {}) {
    return InstanceClaim{what, nullptr, std::move(detail)};
}

// Polls `running` until it answers false or the time is up.
bool waitForEnd(const std::function<bool()>& running, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (running()) {
        if (Clock::now() >= deadline) return false;
        QThread::msleep(static_cast<unsigned long>(kPoll.count()));
    }
    return true;
}

// ---- The session bus ------------------------------------------------------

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
        if (auto request = requestFromWord(name)) later(*request);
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
    QDBusMessage message = QDBusMessage::createMethodCall(
        name, path, QLatin1String(kApplicationInterface), QStringLiteral("ActivateAction"));
    message << QString::fromLatin1(requestWord(request)) << QVariantList() << platformData;
    return message;
}

InstanceClaim claimOnBus(QDBusConnection bus, const QString& name, InstanceRequest request,
                         InstanceLimits limits) {
    const QString path = objectPathOf(name);
    const auto deadline = Clock::now() + limits.answer;
    // A holder that ends between the two steps frees the name: try again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (request != InstanceRequest::Quit) {
            auto guard = std::make_unique<BusGuard>(bus, name, path);
            if (!guard->exportEndpoint()) {
                return outcome(Outcome::Unavailable, "the bus object could not be registered");
            }
            const auto reply =
                bus.interface()->registerService(name, QDBusConnectionInterface::DontQueueService,
                                                 QDBusConnectionInterface::DontAllowReplacement);
            if (!reply.isValid()) {
                return outcome(Outcome::Unavailable, reply.error().message().toStdString());
            }
            if (reply.value() == QDBusConnectionInterface::ServiceRegistered) {
                guard->setOwned();
                return InstanceClaim{Outcome::First, std::move(guard), {}};
            }
        }
        const QDBusMessage answer =
            bus.call(requestMessage(name, path, request), QDBus::Block,
                     static_cast<int>(std::max<long long>(remaining(deadline).count(), 1)));
        if (answer.type() == QDBusMessage::ReplyMessage) {
            if (request != InstanceRequest::Quit) return outcome(Outcome::HandedOver);
            const bool ended = waitForEnd(
                [&] { return bus.interface()->isServiceRegistered(name).value(); }, limits.end);
            return outcome(ended ? Outcome::HandedOver : Outcome::DidNotEnd);
        }
        const QString error = answer.errorName();
        if (error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
            error == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")) {
            if (request == InstanceRequest::Quit) return outcome(Outcome::NotRunning);
            continue;
        }
        return outcome(Outcome::NoAnswer, answer.errorMessage().toStdString());
    }
    return outcome(Outcome::NoAnswer, "the running program kept ending and starting");
}

// ---- The lock file and the socket ------------------------------------------

// Owns a file descriptor.
class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        reset(std::exchange(other.fd_, -1));
        return *this;
    }
    ~Fd() { reset(); }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

  private:
    int fd_;
};

struct LockPaths {
    std::string lock;
    sockaddr_un socket{};
};

bool timeoutsOn(int fd, std::chrono::milliseconds limit) {
    timeval tv{};
    const auto ms = std::max<long long>(limit.count(), 1);
    tv.tv_sec = static_cast<time_t>(ms / 1000);
    tv.tv_usec = static_cast<suseconds_t>((ms % 1000) * 1000);
    return ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) == 0 &&
           ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) == 0;
}

// One line, up to its newline; empty when none came in time.
std::string readLine(int fd) {
    std::string line;
    char c = 0;
    while (line.size() < 64) {
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return {};
        if (c == '\n') return line;
        line += c;
    }
    return {};
}

bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Whether another process holds the lock now.
bool lockHeld(const std::string& path) {
    Fd fd(::open(path.c_str(), O_RDWR | O_CLOEXEC));
    if (!fd.valid()) return false;  // no lock file: nobody ever held it
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) return false;
    return errno == EWOULDBLOCK;
}

class LockGuard final : public InstanceGuard {
  public:
    LockGuard(Fd lock, Fd listener, std::string socketPath)
        : lock_(std::move(lock)),
          listener_(std::move(listener)),
          socketPath_(std::move(socketPath)),
          notifier_(listener_.get(), QSocketNotifier::Read) {
        QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { acceptAll(); });
    }
    ~LockGuard() override {
        // The socket file goes before the lock: a start that wins the lock binds anew.
        ::unlink(socketPath_.c_str());
    }

  private:
    void acceptAll() {
        for (;;) {
            Fd client(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (!client.valid()) return;  // EAGAIN: none left
            // A later start writes its request as soon as it connects; one
            // that stalls is cut off rather than holding the window's thread.
            timeoutsOn(client.get(), std::chrono::milliseconds(300));
            const auto request = requestFromWord(QString::fromLatin1(readLine(client.get())));
            if (!request) continue;
            writeAll(client.get(), "ok\n");
            client.reset();
            QMetaObject::invokeMethod(
                &notifier_, [this, r = *request] { deliver(r); }, Qt::QueuedConnection);
        }
    }

    Fd lock_;
    Fd listener_;
    std::string socketPath_;
    QSocketNotifier notifier_;
};

// Connects to the holder's socket and has it take the request; the holder may
// still be on its way to listening, so a refused connection is tried again.
Outcome sendOverSocket(const LockPaths& paths, InstanceRequest request, Clock::time_point deadline,
                       std::string* detail) {
    for (;;) {
        Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (!fd.valid()) {
            *detail = std::strerror(errno);
            return Outcome::NoAnswer;
        }
        if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&paths.socket),
                      sizeof paths.socket) == 0) {
            if (!timeoutsOn(fd.get(), remaining(deadline)) ||
                !writeAll(fd.get(), std::string(requestWord(request)) + "\n") ||
                readLine(fd.get()) != "ok") {
                *detail = "no answer within the time limit";
                return Outcome::NoAnswer;
            }
            return Outcome::HandedOver;
        }
        if (!lockHeld(paths.lock)) return Outcome::NotRunning;  // it ended meanwhile
        if (Clock::now() >= deadline) {
            *detail = std::string("its socket: ") + std::strerror(errno);
            return Outcome::NoAnswer;
        }
        QThread::msleep(static_cast<unsigned long>(kPoll.count()));
    }
}

}  // namespace

InstanceClaim claimInstanceWithLock(const std::string& folder, std::string_view appId,
                                    InstanceRequest request, InstanceLimits limits) {
    LockPaths paths;
    paths.lock = folder + "/" + std::string(appId) + ".lock";
    const std::string socketPath = folder + "/" + std::string(appId) + ".socket";
    paths.socket.sun_family = AF_UNIX;
    if (socketPath.size() >= sizeof paths.socket.sun_path) {
        return outcome(Outcome::Unavailable, "the socket path is too long: " + socketPath);
    }
    std::memcpy(paths.socket.sun_path, socketPath.c_str(), socketPath.size() + 1);

    const auto deadline = Clock::now() + limits.answer;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (request != InstanceRequest::Quit) {
            Fd lock(::open(paths.lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
            if (!lock.valid()) {
                return outcome(Outcome::Unavailable, paths.lock + ": " + std::strerror(errno));
            }
            if (::flock(lock.get(), LOCK_EX | LOCK_NB) == 0) {
                // Whatever socket file is there was left by a holder that died.
                ::unlink(socketPath.c_str());
                Fd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
                if (!listener.valid() ||
                    ::bind(listener.get(), reinterpret_cast<const sockaddr*>(&paths.socket),
                           sizeof paths.socket) != 0 ||
                    ::listen(listener.get(), 8) != 0) {
                    return outcome(Outcome::Unavailable, socketPath + ": " + std::strerror(errno));
                }
                return InstanceClaim{
                    Outcome::First,
                    std::make_unique<LockGuard>(std::move(lock), std::move(listener), socketPath),
                    {}};
            }
            if (errno != EWOULDBLOCK) {
                return outcome(Outcome::Unavailable, paths.lock + ": " + std::strerror(errno));
            }
        } else if (!lockHeld(paths.lock)) {
            return outcome(Outcome::NotRunning);
        }
        std::string detail;
        const Outcome sent = sendOverSocket(paths, request, deadline, &detail);
        if (sent == Outcome::NotRunning) {
            if (request == InstanceRequest::Quit) return outcome(Outcome::NotRunning);
            continue;
        }
        if (sent != Outcome::HandedOver || request != InstanceRequest::Quit) {
            return outcome(sent, detail);
        }
        const bool ended = waitForEnd([&] { return lockHeld(paths.lock); }, limits.end);
        return outcome(ended ? Outcome::HandedOver : Outcome::DidNotEnd);
    }
    return outcome(Outcome::NoAnswer, "the running program kept ending and starting");
}

InstanceClaim claimInstance(std::string_view appId, InstanceRequest request,
                            InstanceLimits limits) {
    const QString name = QString::fromLatin1(appId.data(), static_cast<qsizetype>(appId.size()));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) return claimOnBus(bus, name, request, limits);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) return outcome(Outcome::Unavailable, "no runtime folder");
    return claimInstanceWithLock(folder.toStdString(), appId, request, limits);
}

}  // namespace pomvee::desktop

#include "single_instance_linux.moc"
