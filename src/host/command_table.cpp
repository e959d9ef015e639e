#include "host/command_table.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace pomvee::host {

using namespace persist::commands;

namespace {

using nlohmann::json;
using persist::CommandReply;

// Argument readers: the first missing or mistyped argument ends the call, with
// a text naming the argument and the command.
class Arguments {
  public:
    Arguments(std::string_view command, const json& args) : command_(command), args_(args) {}

    std::optional<std::string> text(std::string_view key) {
        const json* value = find(key);
        if (value == nullptr) return std::nullopt;
        if (!value->is_string()) return mistyped(key, "a text");
        return value->get<std::string>();
    }

    // Integral values stored as floating point (5.0, 1e3) count: JSON has one
    // number type and "whole" is a property of the value, not of its spelling.
    std::optional<std::uint64_t> wholeNumber(std::string_view key) {
        const json* value = find(key);
        if (value == nullptr) return std::nullopt;
        if (value->is_number_unsigned()) return value->get<std::uint64_t>();
        if (value->is_number_integer()) {
            const auto number = value->get<std::int64_t>();
            if (number >= 0) return static_cast<std::uint64_t>(number);
        } else if (value->is_number_float()) {
            const double number = value->get<double>();
            constexpr double kTwoToThe64 = 18446744073709551616.0;
            if (std::isfinite(number) && number >= 0 && number < kTwoToThe64 &&
                std::trunc(number) == number) {
                return static_cast<std::uint64_t>(number);
            }
        }
        return mistyped(key, "a whole number from 0 to 18446744073709551615");
    }

    // An optional argument: absent gives the fallback, present must be a boolean.
    std::optional<bool> flag(std::string_view key, bool fallback) {
        if (!args_.is_object()) return fallback;
        const auto it = args_.find(key);
        if (it == args_.end()) return fallback;
        if (!it->is_boolean()) return mistyped(key, "true or false");
        return it->get<bool>();
    }

    const std::string& error() const { return error_; }

  private:
    // Arguments that are not an object carry no named values at all.
    const json* find(std::string_view key) {
        if (args_.is_object()) {
            const auto it = args_.find(key);
            if (it != args_.end()) return &*it;
        }
        error_ = "missing argument `" + std::string(key) + "` for command `" +
                 std::string(command_) + "`";
        return nullptr;
    }

    std::nullopt_t mistyped(std::string_view key, std::string_view expected) {
        error_ = "argument `" + std::string(key) + "` for command `" + std::string(command_) +
                 "` must be " + std::string(expected);
        return std::nullopt;
    }

    std::string_view command_;
    const json& args_;
    std::string error_;
};

CommandReply fromStatus(Status status) {
    if (!status.ok) return CommandReply::failure(std::move(status.error));
    return CommandReply::success();
}

}  // namespace

CommandTable::CommandTable(SaveFiles files, NotificationSender& notifications)
    : files_(std::move(files)), notifications_(notifications) {}

void CommandTable::invoke(const std::string& name, const nlohmann::json& args,
                          persist::ReplyHandler reply) {
    if (name == kSendAttentionNotification) return sendNotification(args, std::move(reply));
    CommandReply outcome = call(name, args);
    if (reply) reply(std::move(outcome));
}

CommandReply CommandTable::call(const std::string& name, const nlohmann::json& args) {
    Arguments arguments(name, args);
    // Exactly one reply per call, even if a collaborator throws.
    try {
        if (name == kReadPetSave) {
            ReadResult read = files_.read();
            if (!read.ok) return CommandReply::failure(std::move(read.error));
            if (!read.text) return CommandReply::success(nullptr);
            return CommandReply::success(std::move(*read.text));
        }
        if (name == kWritePetSave) {
            const auto raw = arguments.text(kRawArg);
            if (!raw) return CommandReply::failure(arguments.error());
            return fromStatus(files_.write(*raw));
        }
        if (name == kResetPetSave) return fromStatus(files_.reset());
        if (name == kBackupCorruptPetSave) {
            const auto raw = arguments.text(kRawArg);
            if (!raw) return CommandReply::failure(arguments.error());
            const auto timestamp = arguments.wholeNumber(kTimestampArg);
            if (!timestamp) return CommandReply::failure(arguments.error());
            return fromStatus(files_.backup(*raw, *timestamp));
        }
        if (name == kSendAttentionNotification) {
            auto answer = std::make_shared<std::optional<CommandReply>>();
            sendNotification(args, [answer](CommandReply reply) { *answer = std::move(reply); });
            if (*answer) return std::move(**answer);
            return CommandReply::failure("the notification's answer comes later");
        }
    } catch (const std::exception& error) {
        return CommandReply::failure(error.what());
    }
    return CommandReply::failure("unknown command `" + name + "`");
}

void CommandTable::sendNotification(const nlohmann::json& args, persist::ReplyHandler reply) {
    // Exactly one reply, even if the facility throws after answering or instead.
    auto replied = std::make_shared<bool>(false);
    auto once = [reply = std::move(reply), replied](CommandReply outcome) {
        if (*replied) return;
        *replied = true;
        if (reply) reply(std::move(outcome));
    };
    Arguments arguments(kSendAttentionNotification, args);
    const auto title = arguments.text(kTitleArg);
    if (!title) return once(CommandReply::failure(arguments.error()));
    const auto body = arguments.text(kBodyArg);
    if (!body) return once(CommandReply::failure(arguments.error()));
    // Callers from before the argument existed get a notification with sound.
    const auto silent = arguments.flag(kSilentArg, false);
    if (!silent) return once(CommandReply::failure(arguments.error()));
    try {
        notifications_.send(*title, *body, *silent,
                            [once](Status status) mutable { once(fromStatus(std::move(status))); });
    } catch (const std::exception& error) {
        once(CommandReply::failure(error.what()));
    }
}

}  // namespace pomvee::host
