#include "ui/notify/local_notifications.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <QCoreApplication>

#include "private_notification_bus.h"
#include "qt_app_environment.h"
#include "refusing_store.h"
#include "ui/notify/freedesktop_notifications.h"
#include "ui/notify/notification_route.h"

namespace pomvee::ui {
namespace {

using Permission = NotificationPermission;

using MemoryStore = ::pomvee::test_support::RefusingStore;

class FakePrompt final : public PermissionPrompt {
  public:
    int asked = 0;
    std::vector<PermissionAnswer> open;

    void ask(PermissionAnswer answer) override {
        ++asked;
        open.push_back(std::move(answer));
    }
    void answer(Permission permission) {
        for (auto& done : std::exchange(open, {})) done(permission);
    }
};

struct Shown {
    std::string title;
    std::string body;
    bool silent;
    bool operator==(const Shown&) const = default;
};

class FakeService final : public NotificationService {
  public:
    std::vector<Shown> shown;
    void notify(const std::string& title, const std::string& body, bool silent) override {
        shown.push_back({title, body, silent});
    }
};

const std::string kKey(kNotificationPermissionKey);

struct LocalFacility {
    MemoryStore store;
    FakePrompt prompt;
    FakeService service;
    PermittedNotifications facility{store, prompt, service};
};

TEST(PermittedNotifications, ReadsTheStoredAnswer) {
    const std::pair<std::optional<std::string>, Permission> cases[] = {
        {std::nullopt, Permission::Undecided}, {"granted", Permission::Granted},
        {"denied", Permission::Denied},        {"Granted", Permission::Undecided},
        {"", Permission::Undecided},
    };
    for (const auto& [stored, expected] : cases) {
        LocalFacility local;
        if (stored) local.store.values[kKey] = *stored;
        EXPECT_EQ(local.facility.permission(), expected) << stored.value_or("(absent)");
    }
}

TEST(PermittedNotifications, KeepsAGivenAnswerAndLeavesAnUnansweredQuestionOpen) {
    const std::pair<Permission, std::optional<std::string>> cases[] = {
        {Permission::Granted, "granted"},
        {Permission::Denied, "denied"},
        {Permission::Undecided, std::nullopt},
    };
    for (const auto& [answer, stored] : cases) {
        LocalFacility local;
        std::optional<Permission> received;
        local.facility.requestPermission([&](Permission p) { received = p; });
        EXPECT_EQ(received, std::nullopt);  // the user has not answered yet
        local.prompt.answer(answer);
        EXPECT_EQ(received, answer);
        EXPECT_EQ(local.store.get(kKey), stored);
        EXPECT_EQ(local.facility.permission(), answer);
    }
}

TEST(PermittedNotifications, OneQuestionAnswersEveryRequestMadeWhileItIsOpen) {
    LocalFacility local;
    std::vector<Permission> received;
    local.facility.requestPermission([&](Permission p) { received.push_back(p); });
    local.facility.requestPermission([&](Permission p) { received.push_back(p); });
    EXPECT_EQ(local.prompt.asked, 1);
    local.prompt.answer(Permission::Granted);
    EXPECT_EQ(received, (std::vector{Permission::Granted, Permission::Granted}));
    local.facility.requestPermission([](Permission) {});
    EXPECT_EQ(local.prompt.asked, 2);  // a new request after the answer is a new question
}

TEST(PermittedNotifications, AnAnswerTheStoreRefusesHoldsForThisRun) {
    LocalFacility local;
    local.store.isAvailable = false;
    local.facility.requestPermission([](Permission) {});
    local.prompt.answer(Permission::Denied);
    EXPECT_EQ(local.store.values, (std::map<std::string, std::string>{}));
    EXPECT_EQ(local.facility.permission(), Permission::Denied);
}

TEST(PermittedNotifications, ShowsOnlyWithPermission) {
    for (const char* stored : {"granted", "denied", ""}) {
        LocalFacility local;
        local.store.values[kKey] = stored;
        local.facility.show("t", "b", true);
        local.facility.show("t2", "b2", false);
        const std::vector<Shown> expected =
            std::string(stored) == "granted"
                ? std::vector<Shown>{{"t", "b", true}, {"t2", "b2", false}}
                : std::vector<Shown>{};
        EXPECT_EQ(local.service.shown, expected) << stored;
    }
}

TEST(PermittedNotifications, TheStandInPromptStoresNothingAndShowsNothing) {
    MemoryStore store;
    UnansweredPermissionPrompt prompt;
    FakeService service;
    PermittedNotifications facility(store, prompt, service);
    std::optional<Permission> received;
    facility.requestPermission([&](Permission p) { received = p; });
    EXPECT_EQ(received, Permission::Undecided);
    EXPECT_EQ(store.values, (std::map<std::string, std::string>{}));
    facility.show("t", "b", false);
    EXPECT_EQ(service.shown, std::vector<Shown>{});
}

// Without a host: the user is asked only while the answer is undecided.
TEST(PermittedNotifications, DeliveryWithoutAHostAsksUntilTheUserDecides) {
    class NoSounds final : public SoundCues {
      public:
        void playActionCue(sim::CareAction, bool) override {}
        void playGameJingle(sim::GameOutcome, bool) override {}
        void playAttentionBeep() override {}
    } sounds;
    LocalFacility local;
    NotificationRoute delivery(sounds, nullptr, local.facility);
    AttentionDecision decision;
    decision.shouldNotify = true;
    decision.title = "Mochi needs attention";
    decision.body = "Medicine is needed.";

    delivery.deliverAttentionNotification(decision);
    local.prompt.answer(Permission::Undecided);  // dismissed
    delivery.deliverAttentionNotification(decision);
    EXPECT_EQ(local.prompt.asked, 2);
    local.prompt.answer(Permission::Denied);
    delivery.deliverAttentionNotification(decision);
    EXPECT_EQ(local.prompt.asked, 2);
    EXPECT_EQ(local.service.shown, std::vector<Shown>{});

    local.store.values[kKey] = "granted";  // the user changed their mind elsewhere
    delivery.deliverAttentionNotification(decision);
    EXPECT_EQ(local.service.shown,
              (std::vector<Shown>{{"Mochi needs attention", "Medicine is needed.", true}}));
}

// --- The freedesktop service on a private bus ---------------------------------

using test_support::FakeNotificationServer;
using test_support::PrivateBus;
using test_support::RecordedNotify;

class FreedesktopNotifications : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!bus_.installed()) GTEST_SKIP() << "dbus-daemon is not installed";
        ASSERT_FALSE(bus_.address().isEmpty()) << "dbus-daemon did not start";
    }
    std::unique_ptr<NotificationService> connect() {
        return createFreedesktopNotificationService(bus_.address().toStdString(),
                                                    [this](bool accepted) { settled_ = accepted; });
    }
    // Runs the event loop until the service has heard back from the bus.
    std::optional<bool> notifyAndWait(NotificationService& service, bool silent) {
        settled_.reset();
        service.notify("Mochi needs attention", "Food hearts are empty.", silent);
        while (!settled_) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return settled_;
    }

    PrivateBus bus_;
    std::optional<bool> settled_;
};

TEST_F(FreedesktopNotifications, NotifyCarriesTheTextsUnderTheAppNameWithoutActions) {
    for (const bool silent : {true, false}) {
        SCOPED_TRACE(silent ? "silent" : "audible");
        FakeNotificationServer server(bus_.address(), false);
        ASSERT_TRUE(server.registered());
        auto service = connect();
        EXPECT_EQ(notifyAndWait(*service, silent), true);
        const std::vector<RecordedNotify> calls = server.calls();
        ASSERT_EQ(calls.size(), 1u);
        const RecordedNotify& call = calls.front();
        EXPECT_EQ(call.signature, QStringLiteral("susssasa{sv}i"));
        EXPECT_EQ(call.appName, QStringLiteral("Pomvee"));
        EXPECT_EQ(call.replacesId, 0u);
        EXPECT_EQ(call.summary, QStringLiteral("Mochi needs attention"));
        EXPECT_EQ(call.body, QStringLiteral("Food hearts are empty."));
        EXPECT_TRUE(call.actions.isEmpty());
        if (silent) {
            EXPECT_EQ(call.hints.keys(), QStringList{QStringLiteral("suppress-sound")});
            EXPECT_EQ(call.hints.value(QStringLiteral("suppress-sound")), QVariant(true));
        } else {
            EXPECT_TRUE(call.hints.isEmpty());
        }
    }
}

TEST_F(FreedesktopNotifications, AMissingOrRefusingServerMeansNoNotification) {
    auto service = connect();
    EXPECT_EQ(notifyAndWait(*service, false), false);

    FakeNotificationServer refusing(bus_.address(), true);
    ASSERT_TRUE(refusing.registered());
    EXPECT_EQ(notifyAndWait(*service, false), false);
}

TEST(FreedesktopNotificationsUnreachable, ABusThatCannotBeReachedShowsNothing) {
    std::optional<bool> settled;
    auto service = createFreedesktopNotificationService("unix:path=/nonexistent/pomvee-bus",
                                                        [&](bool accepted) { settled = accepted; });
    service->notify("t", "b", false);
    EXPECT_EQ(settled, false);
}

}  // namespace
}  // namespace pomvee::ui
