#include "desktop/host_event_bus.h"

#include <QMetaObject>

namespace pomvee::desktop {

void HostEventBus::listen(const std::string& event, std::function<void()> handler,
                          std::function<void(bool)> subscribed) {
    listeners_.emplace_back(event, std::move(handler));
    QMetaObject::invokeMethod(
        this, [subscribed = std::move(subscribed)] { subscribed(true); }, Qt::QueuedConnection);
}

void HostEventBus::send(const std::string& event) {
    QMetaObject::invokeMethod(
        this,
        [this, event] {
            // A copy: a handler may subscribe further listeners while it runs.
            const auto listeners = listeners_;
            for (const auto& [name, handler] : listeners) {
                if (name == event) handler();
            }
        },
        Qt::QueuedConnection);
}

}  // namespace pomvee::desktop
