#pragma once

// Telling when the machine comes back online, by the platform's own cheap
// signal rather than a network stack: one file per platform implements
// watchNetworkReturn (network_return_linux.cpp, network_return_windows.cpp;
// elsewhere nothing is watched).

#include <functional>
#include <string_view>

class QObject;

namespace pomvee::ui {

// Calls `onReturn` each time the machine goes from offline to online, for as
// long as `owner` lives. False when this platform cannot tell.
bool watchNetworkReturn(QObject& owner, std::function<void()> onReturn);

#ifdef __linux__
// Online as the Linux watch judges it: the kernel's routes, as netlink
// messages of a route dump, hold a default route of unicast type, outside the
// local table, whose link is not down.
bool dumpHasUsableDefaultRoute(std::string_view netlinkMessages);
#endif

}  // namespace pomvee::ui
