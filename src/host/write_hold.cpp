#include "host/write_hold.h"

#include <utility>

#include "host/command_table.h"

namespace pomvee::host {

using namespace persist::commands;

bool WriteHold::admits(std::string_view command) {
    if (command == kResetPetSave) held_ = false;
    return !(held_ && command == kWritePetSave);
}

void HeldCommands::invoke(const std::string& name, const nlohmann::json& args,
                          persist::ReplyHandler reply) {
    if (hold_.admits(name)) return commands_.invoke(name, args, std::move(reply));
    // The pet it holds is the one the user has just discarded: nothing is lost.
    if (reply) reply(persist::CommandReply::success());
}

}  // namespace pomvee::host
