#pragma once

#include <QObject>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ui/controller/host_events.h"

namespace pomvee::desktop {

// The host's events to the interface (`pet-save-reset`), delivered from the
// event loop to every listener of that event.
class HostEventBus final : public QObject, public ui::HostEvents {
    Q_OBJECT

  public:
    using QObject::QObject;

    void listen(const std::string& event, std::function<void()> handler,
                std::function<void(bool)> subscribed) override;
    // Sends `event` with no payload; a listener that is gone is skipped.
    void send(const std::string& event);

  private:
    std::vector<std::pair<std::string, std::function<void()>>> listeners_;
};

}  // namespace pomvee::desktop
