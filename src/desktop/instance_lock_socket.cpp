// The place as a file lock (freed by the kernel when its process dies) beside
// a Unix socket that takes the requests, as Linux does where no session bus is
// reachable. The socket is a plain one under a QSocketNotifier, so that the
// idle program maps no network library.

#include <QMetaObject>
#include <QObject>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "desktop/instance_transports.h"

namespace pomvee::desktop {
namespace {

// ---- The file-descriptor kit ------------------------------------------------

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

// ---- The holder ---------------------------------------------------------------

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
            const auto request = requestFromWord(readLine(client.get()));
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

// ---- The transport ------------------------------------------------------------

class LockAndSocketPlace final : public InstanceTransport {
  public:
    LockAndSocketPlace(std::string lockPath, std::string socketPath, const sockaddr_un& address)
        : lockPath_(std::move(lockPath)), socketPath_(std::move(socketPath)), address_(address) {}

    Taken take() override {
        Fd lock(::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
        if (!lock.valid()) return failed(lockPath_);
        if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK) return failed(lockPath_);
            return {PlaceAnswer::AlreadyExists, nullptr, {}};
        }
        // Whatever socket file is there was left by a holder that died.
        ::unlink(socketPath_.c_str());
        Fd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (!listener.valid() ||
            ::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address_), sizeof address_) !=
                0 ||
            ::listen(listener.get(), 8) != 0) {
            return failed(socketPath_);
        }
        return {PlaceAnswer::Made,
                std::make_unique<LockGuard>(std::move(lock), std::move(listener), socketPath_),
                {}};
    }

    std::optional<PlaceAnswer> held() override {
        if (!lockHeld(lockPath_)) return std::nullopt;
        return PlaceAnswer::AlreadyExists;
    }

    // The holder may still be on its way to listening: a refused connection
    // is NotFound, and the claim looks again while the lock is held.
    Sent send(InstanceRequest request, std::chrono::milliseconds limit) override {
        Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (!fd.valid()) return {WindowAnswer::Silent, std::strerror(errno)};
        if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address_), sizeof address_) !=
            0) {
            return {WindowAnswer::NotFound, std::string("its socket: ") + std::strerror(errno)};
        }
        if (!timeoutsOn(fd.get(), limit) ||
            !writeAll(fd.get(), std::string(requestWord(request)) + "\n") ||
            readLine(fd.get()) != "ok") {
            return {WindowAnswer::Silent, "no answer within the time limit"};
        }
        return {WindowAnswer::Took, {}};
    }

    bool waitForEnd(std::chrono::milliseconds limit) override {
        return waitWhile([this] { return lockHeld(lockPath_); }, limit);
    }

    // The holder listens right after it takes the lock: its wait is the answer's own.
    Timing timing(const InstanceLimits& limits) const override { return {limits.answer, true}; }

  private:
    static Taken failed(const std::string& path) {
        return {PlaceAnswer::Failed, nullptr, path + ": " + std::strerror(errno)};
    }

    std::string lockPath_;
    std::string socketPath_;
    sockaddr_un address_;
};

}  // namespace

std::unique_ptr<InstanceTransport> lockAndSocketPlace(const std::string& folder,
                                                      std::string_view appId, std::string* error) {
    const std::string lockPath = folder + "/" + std::string(appId) + ".lock";
    const std::string socketPath = folder + "/" + std::string(appId) + ".socket";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.size() >= sizeof address.sun_path) {
        *error = "the socket path is too long: " + socketPath;
        return nullptr;
    }
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    return std::make_unique<LockAndSocketPlace>(lockPath, socketPath, address);
}

}  // namespace pomvee::desktop
