#pragma once

// `pomvee-standalone` as it is put together: the companion interface alone,
// for desktops without a tray. The save lives in the local settings store,
// window operations answer false (the device moves inside its window), and
// closing the window ends the program.

#include <memory>

#include "desktop/single_instance.h"

namespace pomvee::desktop {

class MainWindow;

class StandaloneWiring {
  public:
    // Everything built and wired, the window not yet shown.
    StandaloneWiring();
    ~StandaloneWiring();
    StandaloneWiring(const StandaloneWiring&) = delete;
    StandaloneWiring& operator=(const StandaloneWiring&) = delete;

    // As HostWiring::start: the window shown as `request` asks, the
    // controller started, later starts and the end of the session answered.
    void start(InstanceRequest request, InstanceGuard* guard);
    MainWindow& window();

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace pomvee::desktop
