// Linux: a unique name on the session bus, the desktop's convention; where no
// session bus is reachable, a file lock beside a Unix socket in the user's
// runtime folder.

#include "desktop/single_instance.h"

#include <QStandardPaths>
#include <QString>

#include "desktop/instance_transports.h"

namespace pomvee::desktop {

InstanceClaim claimInstanceWithLock(const std::string& folder, std::string_view appId,
                                    InstanceRequest request, InstanceLimits limits) {
    std::string error;
    const std::unique_ptr<InstanceTransport> place = lockAndSocketPlace(folder, appId, &error);
    if (!place) return InstanceClaim{InstanceClaim::Outcome::Unavailable, nullptr, error};
    return claimPlace(*place, request, limits);
}

InstanceClaim claimInstance(std::string_view appId, InstanceRequest request,
                            InstanceLimits limits) {
    if (const std::unique_ptr<InstanceTransport> bus = sessionBusPlace(appId)) {
        return claimPlace(*bus, request, limits);
    }
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        return InstanceClaim{InstanceClaim::Outcome::Unavailable, nullptr, "no runtime folder"};
    }
    return claimInstanceWithLock(folder.toStdString(), appId, request, limits);
}

}  // namespace pomvee::desktop
