#pragma once

// The host's side of the command channel: five named commands with strictly
// typed arguments, run one at a time to completion in the order of the calls.
// Replies are delivered before invoke returns, except a notification's: it
// waits for the desktop's answer, which may come later.

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "host/save_files.h"
#include "host/status.h"
#include "persist/command_channel.h"

namespace pomvee::host {

// The desktop's notification facility. Each call hands over one notification
// with exactly these texts, to be shown without a sound of the desktop's own
// when `silent`; `done` hears once, at once or later, whether the facility
// took it, and the failure text is the facility's own.
class NotificationSender {
  public:
    virtual ~NotificationSender() = default;
    virtual void send(const std::string& title, const std::string& body, bool silent,
                      std::function<void(Status)> done) = 0;
};

class CommandTable final : public persist::CommandChannel {
  public:
    // The sender must outlive the table.
    CommandTable(SaveFiles files, NotificationSender& notifications);

    void invoke(const std::string& name, const nlohmann::json& args,
                persist::ReplyHandler reply) override;

    // The same dispatch, returning the reply instead of handing it over; a
    // notification whose answer would come later fails here.
    persist::CommandReply call(const std::string& name, const nlohmann::json& args);

  private:
    void sendNotification(const nlohmann::json& args, persist::ReplyHandler reply);

    SaveFiles files_;
    NotificationSender& notifications_;
};

}  // namespace pomvee::host
