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

}  // namespace pomvee::desktop
