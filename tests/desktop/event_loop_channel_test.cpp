#include <gtest/gtest.h>

#include <QApplication>

#include <string>
#include <vector>

#include "desktop/event_loop_channel.h"
#include "desktop/host_event_bus.h"
#include "qt_app_test.h"
#include "recording_channel.h"

namespace pomvee::desktop {
namespace {

// Answers each call at once with its own name, as the host's table answers at once.
test_support::RecordingChannel echoTable() {
    return test_support::RecordingChannel([](const std::string& name, const nlohmann::json&) {
        return persist::CommandReply::success(name);
    });
}

using EventLoopTest = QtAppTest;

TEST_F(EventLoopTest, CallsRunLaterOneAtATimeInArrivalOrder) {
    test_support::RecordingChannel table = echoTable();
    EventLoopChannel channel(table);
    std::vector<std::string> replies;
    for (const char* name : {"write_pet_save", "read_pet_save", "write_pet_save"}) {
        channel.invoke(name, nlohmann::json::object(), [&](persist::CommandReply r) {
            replies.push_back(r.result.get<std::string>());
        });
    }
    EXPECT_TRUE(table.names().empty());  // nothing runs inside invoke
    EXPECT_TRUE(replies.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(table.names(),
              (std::vector<std::string>{"write_pet_save", "read_pet_save", "write_pet_save"}));
    EXPECT_EQ(replies, table.names());
}

TEST_F(EventLoopTest, CallsStillQueuedWhenTheChannelGoesAreDropped) {
    test_support::RecordingChannel table = echoTable();
    bool replied = false;
    {
        EventLoopChannel channel(table);
        channel.invoke("read_pet_save", {}, [&](persist::CommandReply) { replied = true; });
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(table.names().empty());
    EXPECT_FALSE(replied);
}

TEST_F(EventLoopTest, EventsReachEveryListenerOfThatEventLater) {
    HostEventBus bus;
    int resets = 0;
    int others = 0;
    bool subscribed = false;
    bus.listen(
        "pet-save-reset", [&] { ++resets; }, [&](bool ok) { subscribed = ok; });
    bus.listen(
        "pet-save-reset", [&] { ++resets; }, [](bool) {});
    bus.listen(
        "something-else", [&] { ++others; }, [](bool) {});
    bus.send("pet-save-reset");
    EXPECT_EQ(resets, 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(subscribed);
    EXPECT_EQ(resets, 2);
    EXPECT_EQ(others, 0);
}

}  // namespace
}  // namespace pomvee::desktop
