#pragma once

// The one road from the interface layer to the host: named commands with JSON
// arguments, each answered exactly once by a JSON result or one error text.

#include <functional>
#include <string>
#include <string_view>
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

// The host's commands and their argument keys, as both sides of the channel spell them.
namespace commands {
inline constexpr std::string_view kReadPetSave = "read_pet_save";
inline constexpr std::string_view kWritePetSave = "write_pet_save";
inline constexpr std::string_view kResetPetSave = "reset_pet_save";
inline constexpr std::string_view kBackupCorruptPetSave = "backup_corrupt_pet_save";
inline constexpr std::string_view kSendAttentionNotification = "send_attention_notification";

inline constexpr const char* kRawArg = "raw";
inline constexpr const char* kTimestampArg = "timestamp";
inline constexpr const char* kTitleArg = "title";
inline constexpr const char* kBodyArg = "body";
// Optional: true when the notification must make no sound (the pet is muted).
inline constexpr const char* kSilentArg = "silent";
}  // namespace commands

class CommandChannel {
  public:
    virtual ~CommandChannel() = default;
    // The reply may arrive before invoke returns (in-process, for tests) or
    // later through an event loop; callers must not rely on either.
    virtual void invoke(const std::string& name, const nlohmann::json& args,
                        ReplyHandler reply) = 0;
};

}  // namespace pomvee::persist
