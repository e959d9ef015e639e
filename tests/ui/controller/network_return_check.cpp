// The Linux network watch against the real kernel, in a network namespace of
// its own (network_return_check.sh runs it under `unshare -rn`): a pair of
// virtual links gets and loses its default route and its carrier, and the
// watch must report each return online, once, and nothing else.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>

#include <cstdlib>
#include <iostream>
#include <string>

#include "ui/controller/network_return.h"

namespace {

int returns = 0;

bool run(const std::string& command) {
    if (std::system(command.c_str()) == 0) return true;
    std::cerr << "failed: " << command << '\n';
    return false;
}

// Runs the event loop for a while; the watch answers within it or not at all.
void settle(int ms = 300) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool expectReturns(int expected, const char* after) {
    settle();
    if (returns == expected) return true;
    std::cerr << "after " << after << ": " << returns << " returns, expected " << expected << '\n';
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (!run("ip link add v0 type veth peer name v1 && ip link set v1 up && ip link set v0 up && "
             "ip addr add 10.9.0.1/24 dev v0")) {
        return 77;  // no virtual links here: nothing to check against
    }
    QObject owner;
    if (!pomvee::ui::watchNetworkReturn(owner, [] { ++returns; })) {
        std::cerr << "the watch did not start\n";
        return 1;
    }
    const bool ok =
        expectReturns(0, "start") &&  // a subnet alone is not online
        run("ip route add default via 10.9.0.2") && expectReturns(1, "a default route") &&
        run("ip addr add 10.9.1.1/24 dev v0") && expectReturns(1, "another address") &&
        run("ip route del default") && expectReturns(1, "losing the default route") &&
        run("ip route add default via 10.9.0.2") && expectReturns(2, "the default route again") &&
        run("ip link set v1 down") && expectReturns(2, "losing the carrier") &&
        run("ip link set v1 up") && expectReturns(3, "the carrier again") &&
        run("ip -6 route add default dev v0 metric 5") && expectReturns(3, "a second default");
    std::cout << (ok ? "ok" : "FAIL") << ": " << returns << " returns\n";
    return ok ? 0 : 1;
}
