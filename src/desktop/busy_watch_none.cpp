// Where no busy watch is written for the window system, the user is never busy.

#include "desktop/busy_watch.h"

namespace pomvee::desktop {

std::unique_ptr<BusyWatch> createBusyWatch() {
    return std::make_unique<NeverBusy>();
}

}  // namespace pomvee::desktop
