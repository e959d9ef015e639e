// The host's desktop notifications on a session bus of this test program's
// own, with the desktop's notification service present or absent. The
// session bus is joined once per process, so one private bus serves every
// test here, and this program runs apart from the other desktop tests.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/event_loop_channel.h"
#include "desktop/platform_notification_sender.h"
#include "host/command_table.h"
#include "private_notification_bus.h"
#include "ui/notify/notification_route.h"

namespace pomvee::desktop {
namespace {

using namespace persist::commands;
using ui::test_support::FakeNotificationServer;
using ui::test_support::PrivateBus;

class Silent final : public ui::SoundCues {
  public:
    void playActionCue(sim::CareAction, bool) override {}
    void playGameJingle(sim::GameOutcome, bool) override {}
    void playAttentionBeep() override { ++beeps; }
    int beeps = 0;
};

// The interface's own facility, with the user's permission already given.
class OwnNotifications final : public ui::LocalNotifications {
  public:
    std::vector<std::string> shown;
    ui::NotificationPermission permission() const override {
        return ui::NotificationPermission::Granted;
    }
    void requestPermission(ui::PermissionAnswer done) override {
        done(ui::NotificationPermission::Granted);
    }
    void show(const std::string& title, const std::string& body, bool) override {
        shown.push_back(title + " / " + body);
    }
};

class HostNotificationsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        bus_ = new PrivateBus;
        if (!bus_->address().isEmpty()) {
            qputenv("DBUS_SESSION_BUS_ADDRESS", bus_->address().toUtf8());
        }
        static int argc = 1;
        static char name[] = "pomvee_host_notification_tests";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
    }
    static void TearDownTestSuite() {
        delete bus_;
        bus_ = nullptr;
    }
    void SetUp() override {
        if (!bus_->installed()) GTEST_SKIP() << "dbus-daemon is not installed";
        ASSERT_FALSE(bus_->address().isEmpty()) << "dbus-daemon did not start";
    }

    // Runs the event loop until `done` holds or five seconds have passed.
    template <typename Done>
    static bool runUntil(Done done) {
        QDeadlineTimer deadline(5000);
        while (!done() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        return done();
    }

    // The command as the interface calls it, through the event loop.
    std::optional<persist::CommandReply> sendThroughTable(const nlohmann::json& args) {
        std::optional<persist::CommandReply> reply;
        channel_.invoke(std::string(kSendAttentionNotification), args,
                        [&](persist::CommandReply r) { reply = std::move(r); });
        runUntil([&] { return reply.has_value(); });
        return reply;
    }
    std::optional<persist::CommandReply> sendThroughTable(const std::string& title,
                                                          const std::string& body) {
        return sendThroughTable({{std::string(kTitleArg), title}, {std::string(kBodyArg), body}});
    }

    static inline PrivateBus* bus_ = nullptr;
    PlatformNotificationSender sender_{nullptr};
    host::CommandTable table_{host::SaveFiles([] { return std::nullopt; }), sender_};
    EventLoopChannel channel_{table_};
};

TEST_F(HostNotificationsTest, WithNoServiceOnTheBusTheCommandFails) {
    const auto reply = sendThroughTable("Mochi needs attention", "Food hearts are empty.");
    ASSERT_TRUE(reply.has_value()) << "no reply";
    EXPECT_FALSE(reply->ok);
    EXPECT_FALSE(reply->error.empty());
}

TEST_F(HostNotificationsTest, WithNoServiceTheInterfaceShowsItThroughItsOwnFacility) {
    Silent sounds;
    OwnNotifications own;
    ui::NotificationRoute delivery(sounds, &channel_, own);
    ui::AttentionDecision decision;
    decision.shouldNotify = true;
    decision.title = "Mochi needs attention";
    decision.body = "Food hearts are empty.";
    delivery.deliverAttentionNotification(decision);
    EXPECT_TRUE(runUntil([&] { return !own.shown.empty(); }))
        << "the host claimed to have shown it";
    EXPECT_EQ(own.shown,
              std::vector<std::string>{"Mochi needs attention / Food hearts are empty."});
}

TEST_F(HostNotificationsTest, AServiceThatTakesItGetsTheTextsUnchangedAndTheCommandSucceeds) {
    FakeNotificationServer server(bus_->address(), false);
    ASSERT_TRUE(server.registered());
    const auto reply = sendThroughTable("Mochi needs attention", "");
    ASSERT_TRUE(reply.has_value()) << "no reply";
    EXPECT_TRUE(reply->ok) << reply->error;
    const auto calls = server.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls.front().summary, QStringLiteral("Mochi needs attention"));
    EXPECT_EQ(calls.front().body, QString());
    EXPECT_TRUE(calls.front().hints.isEmpty());  // the host sets nothing of its own
}

// One sound per call: the pet beeps itself, so a muted pet's notification asks
// the service for no sound of its own. Callers that do not say keep the
// service's default.
TEST_F(HostNotificationsTest, ASilentCallAsksTheServiceToSuppressItsSound) {
    FakeNotificationServer server(bus_->address(), false);
    ASSERT_TRUE(server.registered());
    struct Case {
        const char* what;
        nlohmann::json args;
        bool suppressed;
    };
    const Case cases[] = {
        {"silent", {{kTitleArg, "t"}, {kBodyArg, "b"}, {kSilentArg, true}}, true},
        {"not silent", {{kTitleArg, "t"}, {kBodyArg, "b"}, {kSilentArg, false}}, false},
        {"not said", {{kTitleArg, "t"}, {kBodyArg, "b"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = server.calls().size();
        const auto reply = sendThroughTable(c.args);
        ASSERT_TRUE(reply.has_value()) << "no reply";
        EXPECT_TRUE(reply->ok) << reply->error;
        const auto calls = server.calls();
        ASSERT_EQ(calls.size(), before + 1);
        const QVariantMap& hints = calls.back().hints;
        if (c.suppressed) {
            EXPECT_EQ(hints.value(QStringLiteral("suppress-sound")), QVariant(true));
        } else {
            EXPECT_FALSE(hints.contains(QStringLiteral("suppress-sound")));
        }
    }
}

// The whole way from the interface's decision: muted, no beep and a quiet
// notification; with sound, the beep and a notification that may sound.
TEST_F(HostNotificationsTest, TheInterfacesSoundDecisionReachesTheService) {
    FakeNotificationServer server(bus_->address(), false);
    ASSERT_TRUE(server.registered());
    for (const bool soundOn : {false, true}) {
        SCOPED_TRACE(soundOn ? "sound on" : "muted");
        Silent sounds;
        OwnNotifications own;
        ui::NotificationRoute delivery(sounds, &channel_, own);
        ui::AttentionDecision decision;
        decision.shouldNotify = true;
        decision.shouldBeep = soundOn;
        decision.title = "Mochi needs attention";
        decision.body = "Food hearts are empty.";
        const std::size_t before = server.calls().size();
        delivery.deliverAttentionNotification(decision);
        ASSERT_TRUE(runUntil([&] { return server.calls().size() > before; }));
        EXPECT_EQ(sounds.beeps, soundOn ? 1 : 0);
        EXPECT_EQ(server.calls().back().hints.contains(QStringLiteral("suppress-sound")), !soundOn);
        EXPECT_TRUE(own.shown.empty());
    }
}

TEST_F(HostNotificationsTest, AServiceThatRefusesMakesTheCommandFailWithItsText) {
    FakeNotificationServer server(bus_->address(), true);
    ASSERT_TRUE(server.registered());
    const auto reply = sendThroughTable("t", "b");
    ASSERT_TRUE(reply.has_value()) << "no reply";
    EXPECT_FALSE(reply->ok);
    EXPECT_EQ(reply->error, "refused");
}

}  // namespace
}  // namespace pomvee::desktop
