#pragma once

// The one road from the interface layer to the host: named commands with JSON
// arguments, each answered exactly once by a JSON result or one error text.

#include <functional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace pomvee::persist {

struct CommandReply {
    bool ok = false;
    nlohmann::json result;  // meaningful when ok
    std::string error;      // meaningful when !ok

    static CommandReply success(nlohmann::json value = nullptr) {
        return CommandReply{true, std::move(value), {}};
    }
    static CommandReply failure(std::string text) {
        return CommandReply{false, nullptr, std::move(text)};
    }
};

using ReplyHandler = std::function<void(CommandReply)>;

class CommandChannel {
public:
    virtual ~CommandChannel() = default;
    // The reply may arrive before invoke returns (in-process, for tests) or
    // later through an event loop; callers must not rely on either.
    virtual void invoke(const std::string& name, const nlohmann::json& args,
                        ReplyHandler reply) = 0;
};

}  // namespace pomvee::persist
