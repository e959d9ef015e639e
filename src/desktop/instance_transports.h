#pragma once

// The mechanisms that hold the program's place, one file each; the platform's
// claimInstance (single_instance_linux.cpp, single_instance_windows.cpp)
// picks one and runs the claim of instance_claim.h over it.

#include <memory>
#include <string>
#include <string_view>

#include "desktop/instance_claim.h"

namespace pomvee::desktop {

#ifdef _WIN32
// A named mutex in the session's namespace and a hidden window that takes the
// requests (instance_mutex_windows.cpp).
std::unique_ptr<InstanceTransport> mutexAndWindowPlace(std::string_view appId);
#else
// A unique name on the session bus (instance_session_bus.cpp); none when no
// session bus is reachable.
std::unique_ptr<InstanceTransport> sessionBusPlace(std::string_view appId);
// A lock file and a Unix socket beside it in `folder`
// (instance_lock_socket.cpp); none, with `error` set, when they cannot be named there.
std::unique_ptr<InstanceTransport> lockAndSocketPlace(const std::string& folder,
                                                      std::string_view appId, std::string* error);
#endif

}  // namespace pomvee::desktop
