#include "host/write_hold.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "recording_channel.h"

namespace pomvee::host {
namespace {

using persist::CommandReply;

// From the tray's deletion to the interface's own reset, only writes are held
// back, and each is still answered once; before and after, everything runs.
TEST(WriteHoldTest, WritesWaitingBetweenTheTraysDeletionAndTheInterfacesResetNeverRun) {
    // Every call that reaches the table runs, and says so.
    test_support::RecordingChannel table(
        [](const std::string&, const nlohmann::json&) { return CommandReply::failure("ran"); });
    WriteHold hold;
    HeldCommands commands(table, hold);
    std::vector<std::string> answers;
    const auto send = [&](const std::string& name) {
        commands.invoke(name, nlohmann::json::object(), [&answers, name](CommandReply reply) {
            answers.push_back(name + (reply.ok ? " held" : " ran"));
        });
    };

    send("write_pet_save");
    hold.begin();
    send("write_pet_save");
    send("read_pet_save");
    send("send_attention_notification");
    send("write_pet_save");
    EXPECT_TRUE(hold.held());
    send("reset_pet_save");
    EXPECT_FALSE(hold.held());
    send("read_pet_save");
    send("write_pet_save");

    EXPECT_EQ(table.names(), (std::vector<std::string>{
                                 "write_pet_save", "read_pet_save", "send_attention_notification",
                                 "reset_pet_save", "read_pet_save", "write_pet_save"}));
    EXPECT_EQ(answers, (std::vector<std::string>{
                           "write_pet_save ran", "write_pet_save held", "read_pet_save ran",
                           "send_attention_notification ran", "write_pet_save held",
                           "reset_pet_save ran", "read_pet_save ran", "write_pet_save ran"}));
}

}  // namespace
}  // namespace pomvee::host
