/*
 * Checks, on Linux, how a routing dump is judged online or offline, using netlink messages built
 * by hand in place of a kernel socket. Helpers lay out one route message or the closing message as
 * raw bytes; the first test joins them into whole dumps, and the second cuts or falsifies a single
 * message to probe the length checks.
 */
#include "ui/controller/network_return.h"

#include <gtest/gtest.h>

#ifdef __linux__

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

namespace pomvee::ui {
namespace {

// The defaults describe a usable IPv4 default route: destination length 0, unicast, in the main
// table, link up. Each case in the tests then names just the fields in which it differs.
struct Route {
    std::uint16_t messageType = RTM_NEWROUTE;
    unsigned char family = AF_INET;
    unsigned char dstLen = 0;
    unsigned char type = RTN_UNICAST;
    unsigned flags = 0;
    unsigned char table = RT_TABLE_MAIN;
    std::uint32_t tableAttribute = 0;  // 0: no RTA_TABLE attribute
};

// One route as the kernel sends it in a dump.
std::string message(const Route& r) {
    const std::size_t attributeLength = r.tableAttribute ? RTA_SPACE(sizeof(std::uint32_t)) : 0;
    // A 16-byte netlink header and a 12-byte rtmsg make 28 bytes; a table attribute adds 4 bytes
    // of header and 4 of value, 36 in all. Filling with zeros leaves the fields not set below at
    // 0.
    std::string bytes(NLMSG_SPACE(sizeof(rtmsg)) + attributeLength, '\0');
    auto* header = reinterpret_cast<nlmsghdr*>(bytes.data());
    header->nlmsg_len = static_cast<std::uint32_t>(NLMSG_LENGTH(sizeof(rtmsg)) + attributeLength);
    header->nlmsg_type = r.messageType;
    header->nlmsg_flags = NLM_F_MULTI;
    auto* route = static_cast<rtmsg*>(NLMSG_DATA(header));
    route->rtm_family = r.family;
    route->rtm_dst_len = r.dstLen;
    route->rtm_type = r.type;
    route->rtm_flags = r.flags;
    route->rtm_table = r.table;
    // The rtm_table field is one byte wide, so table 1000 does not fit it and has to travel in an
    // RTA_TABLE attribute, with RT_TABLE_UNSPEC in the field.
    if (r.tableAttribute) {
        auto* attribute = reinterpret_cast<rtattr*>(bytes.data() + NLMSG_SPACE(sizeof(rtmsg)));
        attribute->rta_len = RTA_LENGTH(sizeof(std::uint32_t));
        attribute->rta_type = RTA_TABLE;
        std::memcpy(RTA_DATA(attribute), &r.tableAttribute, sizeof r.tableAttribute);
    }
    return bytes;
}

// A multipart dump ends with an NLMSG_DONE message; its integer payload stays 0, which means no
// error.
std::string done() {
    std::string bytes(NLMSG_SPACE(sizeof(int)), '\0');
    auto* header = reinterpret_cast<nlmsghdr*>(bytes.data());
    header->nlmsg_len = NLMSG_LENGTH(sizeof(int));
    header->nlmsg_type = NLMSG_DONE;
    return bytes;
}

TEST(NetworkReturn, OnlineIsAUsableDefaultRouteAnywhereInTheDump) {
    const Route subnet{.dstLen = 24};
    const struct {
        const char* what;
        std::vector<Route> routes;
        bool online;
    } cases[] = {
        {"no routes", {}, false},
        {"only a subnet", {subnet}, false},
        {"an IPv4 default after a subnet", {subnet, Route{}}, true},
        {"an IPv6 default", {Route{.family = AF_INET6}}, true},
        {"a default whose link is down", {Route{.flags = RTNH_F_LINKDOWN}}, false},
        {"an unreachable default (IPv6 on lo)",
         {Route{.family = AF_INET6, .type = RTN_UNREACHABLE}},
         false},
        {"a default in the local table", {Route{.table = RT_TABLE_LOCAL}}, false},
        {"a default in a high table named by attribute",
         {Route{.table = RT_TABLE_UNSPEC, .tableAttribute = 1000}},
         true},
        {"the local table named by attribute",
         {Route{.table = RT_TABLE_UNSPEC, .tableAttribute = RT_TABLE_LOCAL}},
         false},
        {"a route being deleted", {Route{.messageType = RTM_DELROUTE}}, false},
        {"another family", {Route{.family = AF_UNSPEC}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string dump;
        for (const Route& r : c.routes) dump += message(r);
        dump += done();
        // The closing message follows the routes even when there are none, so the first case is a
        // complete but empty dump.
        EXPECT_EQ(dumpHasUsableDefaultRoute(dump), c.online);
    }
}

TEST(NetworkReturn, ACutOrShortMessageIsNotReadPastItsEnd) {
    const std::string whole = message(Route{});
    // The header still claims 28 bytes but 24 are left, so the length must be checked against the
    // buffer before the route is read.
    EXPECT_FALSE(dumpHasUsableDefaultRoute(whole.substr(0, whole.size() - 4)));
    EXPECT_FALSE(dumpHasUsableDefaultRoute(whole.substr(0, NLMSG_HDRLEN)));
    std::string shortHeader = whole;
    // Here the buffer is whole and the header lies: it claims 18 bytes, which leaves 2 for an
    // rtmsg of 12.
    reinterpret_cast<nlmsghdr*>(shortHeader.data())->nlmsg_len = NLMSG_HDRLEN + 2;
    EXPECT_FALSE(dumpHasUsableDefaultRoute(shortHeader));
    EXPECT_FALSE(dumpHasUsableDefaultRoute({}));
}

}  // namespace
}  // namespace pomvee::ui

#endif  // __linux__
