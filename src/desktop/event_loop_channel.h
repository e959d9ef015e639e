#pragma once

// The in-process road from the interface to the host's command table as the
// running program uses it: each call runs later, from the event loop, one at
// a time in the order of the calls, and its reply arrives then, never before
// `invoke` returns.

#include <QObject>

#include <functional>
#include <string>

#include "persist/command_channel.h"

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

}  // namespace pomvee::desktop
