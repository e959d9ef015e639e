// The network's return on Linux: a netlink socket subscribed to the kernel's
// link, address and route changes, watched by the event loop. After each
// burst of changes the routes are dumped once and the machine counts as
// online while it has a usable default route. No thread, no timer, no bus.

#include "ui/controller/network_return.h"

#include <QObject>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace pomvee::ui {
namespace {

constexpr unsigned kWatchedGroups =
    RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;

// A file descriptor closed with its owner.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

  private:
    int fd_;
};

std::uint32_t routeTable(const rtmsg& route, const nlmsghdr& header) {
    // Tables past 255 are only named by the attribute.
    std::uint32_t table = route.rtm_table;
    int left = static_cast<int>(RTM_PAYLOAD(&header));
    for (const rtattr* attr = RTM_RTA(&route); RTA_OK(attr, left); attr = RTA_NEXT(attr, left)) {
        if (attr->rta_type == RTA_TABLE && RTA_PAYLOAD(attr) >= sizeof(std::uint32_t)) {
            std::memcpy(&table, RTA_DATA(attr), sizeof table);
        }
    }
    return table;
}

// Asks the kernel for all its routes; false when it cannot be asked or does not answer in time.
bool hasUsableDefaultRoute() {
    const Fd fd(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE));
    if (fd.get() < 0) return false;
    const timeval patience{1, 0};
    ::setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    struct {
        nlmsghdr header;
        rtmsg route;
    } request{};
    request.header.nlmsg_len = sizeof request;
    request.header.nlmsg_type = RTM_GETROUTE;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.header.nlmsg_seq = 1;
    request.route.rtm_family = AF_UNSPEC;
    if (::send(fd.get(), &request, sizeof request, 0) < 0) return false;

    std::string dump;
    alignas(nlmsghdr) char chunk[16384];
    for (;;) {
        const ssize_t got = ::recv(fd.get(), chunk, sizeof chunk, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        // The last part of a dump is a message of its own.
        const auto* last = reinterpret_cast<const nlmsghdr*>(chunk);
        bool done = false;
        for (int left = static_cast<int>(got); NLMSG_OK(last, left);
             last = NLMSG_NEXT(last, left)) {
            if (last->nlmsg_type == NLMSG_DONE || last->nlmsg_type == NLMSG_ERROR) done = true;
        }
        dump.append(chunk, static_cast<std::size_t>(got));
        if (done) break;
    }
    return dumpHasUsableDefaultRoute(dump);
}

class NetworkReturnWatch final : public QObject {
  public:
    NetworkReturnWatch(QObject& owner, int fd, std::function<void()> onReturn)
        : QObject(&owner),
          fd_(fd),
          onReturn_(std::move(onReturn)),
          online_(hasUsableDefaultRoute()),
          notifier_(fd, QSocketNotifier::Read, this) {
        connect(&notifier_, &QSocketNotifier::activated, this, &NetworkReturnWatch::onChanges);
    }

  private:
    void onChanges() {
        // What changed does not matter, only where it leaves the routes.
        alignas(nlmsghdr) char discard[8192];
        for (;;) {
            const ssize_t got = ::recv(fd_.get(), discard, sizeof discard, MSG_DONTWAIT);
            if (got > 0) continue;
            // An overrun only means changes were dropped; the dump below sees their outcome.
            if (got < 0 && (errno == EINTR || errno == ENOBUFS)) continue;
            break;
        }
        const bool online = hasUsableDefaultRoute();
        const bool cameBack = online && !online_;
        online_ = online;
        if (cameBack) onReturn_();
    }

    Fd fd_;
    std::function<void()> onReturn_;
    bool online_;
    QSocketNotifier notifier_;
};

}  // namespace

bool dumpHasUsableDefaultRoute(std::string_view netlinkMessages) {
    // The messages are copied so that the headers are aligned as the macros expect.
    std::string copy(netlinkMessages);
    const auto* header = reinterpret_cast<const nlmsghdr*>(copy.data());
    for (int left = static_cast<int>(copy.size()); NLMSG_OK(header, left);
         header = NLMSG_NEXT(header, left)) {
        if (header->nlmsg_type != RTM_NEWROUTE || header->nlmsg_len < NLMSG_LENGTH(sizeof(rtmsg)))
            continue;
        const auto& route = *static_cast<const rtmsg*>(NLMSG_DATA(header));
        const bool usable = (route.rtm_family == AF_INET || route.rtm_family == AF_INET6) &&
                            route.rtm_dst_len == 0 && route.rtm_type == RTN_UNICAST &&
                            (route.rtm_flags & RTNH_F_LINKDOWN) == 0 &&
                            routeTable(route, *header) != RT_TABLE_LOCAL;
        if (usable) return true;
    }
    return false;
}

bool watchNetworkReturn(QObject& owner, std::function<void()> onReturn) {
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0) return false;
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = kWatchedGroups;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return false;
    }
    new NetworkReturnWatch(owner, fd, std::move(onReturn));  // owned by `owner`
    return true;
}

}  // namespace pomvee::ui
