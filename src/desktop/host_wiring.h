#pragma once

// `pomvee` as it is put together: the window with the drawn device, the save
// files behind the host's command table, the in-process channel and events
// between the host and the interface, the tray, and the host's notifications.

#include <memory>
#include <string>

#include "desktop/single_instance.h"

namespace pomvee::desktop {

class MainWindow;

class HostWiring {
  public:
    // Everything built and wired, the window not yet shown; null, with the
    // reason, when the desktop has no system tray.
    static std::unique_ptr<HostWiring> create(std::string* error);
    ~HostWiring();
    HostWiring(const HostWiring&) = delete;
    HostWiring& operator=(const HostWiring&) = delete;

    // Shows the window as `request` asks and starts the interface's
    // controller; later starts handed over through `guard` (if this process
    // holds the place) show the window or save and quit; the end of the
    // session saves once.
    void start(InstanceRequest request, InstanceGuard* guard);
    MainWindow& window();

  private:
    struct Parts;
    explicit HostWiring(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
};

}  // namespace pomvee::desktop
