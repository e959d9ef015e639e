#pragma once

// The in-process road from the interface to the host's command table as the
// running program uses it: each call runs later, from the event loop, one at
// a time in the order of the calls, and its reply arrives then, never before
// `invoke` returns.

#include <QObject>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "persist/command_channel.h"
#include "ui/controller/window_shell.h"

namespace pomvee::desktop {

class EventLoopChannel final : public QObject, public persist::CommandChannel {
    Q_OBJECT

  public:
    // `commands` runs each call to completion (the host's table); it must
    // outlive this channel. Calls still queued when the channel goes are dropped.
    explicit EventLoopChannel(persist::CommandChannel& commands, QObject* parent = nullptr);

    void invoke(const std::string& name, const nlohmann::json& args,
                persist::ReplyHandler reply) override;

  private:
    persist::CommandChannel& commands_;
};

// The host's events to the interface (`pet-save-reset`), delivered from the
// event loop to every listener of that event.
class HostEventBus final : public QObject, public ui::HostEvents {
    Q_OBJECT

  public:
    using QObject::QObject;

    void listen(const std::string& event, std::function<void()> handler,
                ui::Answer subscribed) override;
    // Sends `event` with no payload; a listener that is gone is skipped.
    void send(const std::string& event);

  private:
    std::vector<std::pair<std::string, std::function<void()>>> listeners_;
};

}  // namespace pomvee::desktop
