// Windows: the place is a named mutex with a hand-over window beside it.

#include "desktop/single_instance.h"

#include "desktop/instance_transports.h"

namespace pomvee::desktop {

InstanceClaim claimInstance(std::string_view appId, InstanceRequest request,
                            InstanceLimits limits) {
    return claimPlace(*mutexAndWindowPlace(appId), request, limits);
}

}  // namespace pomvee::desktop
