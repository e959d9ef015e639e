#include "desktop/event_loop_channel.h"

#include <QMetaObject>

#include <utility>

namespace pomvee::desktop {

EventLoopChannel::EventLoopChannel(persist::CommandChannel& commands, QObject* parent)
    : QObject(parent), commands_(commands) {}

void EventLoopChannel::invoke(const std::string& name, const nlohmann::json& args,
                              persist::ReplyHandler reply) {
    // Queued calls on one object run in the order they were posted, which
    // keeps the commands in arrival order.
    QMetaObject::invokeMethod(
        this,
        [this, name, args, reply = std::move(reply)]() mutable {
            commands_.invoke(name, args, std::move(reply));
        },
        Qt::QueuedConnection);
}

void HostEventBus::listen(const std::string& event, std::function<void()> handler,
                          ui::Answer subscribed) {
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
