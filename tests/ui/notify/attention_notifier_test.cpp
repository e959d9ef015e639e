#include "ui/notify/attention_decision.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "doubles.h"
#include "recording_channel.h"
#include "ui/notify/notification_route.h"

namespace pomvee::ui {
namespace {

using sim::AttentionKind;
using sim::Timestamp;

constexpr Timestamp kT0 = 1'700'000'000'000;
constexpr Timestamp kSecondMs = 1000;
constexpr Timestamp kMinuteMs = 60 * kSecondMs;

AttentionInput call(AttentionKind kind, Timestamp startedAt, Timestamp now) {
    return AttentionInput{"Mochi", kind, startedAt, true, now};
}

TEST(AttentionDecision, FirstCallIsNotifiedWithBeepAndFullTexts) {
    const AttentionDecision d =
        decideAttentionNotification(call(AttentionKind::Hunger, kT0, kT0), createNotifierState());
    EXPECT_TRUE(d.shouldNotify);
    EXPECT_TRUE(d.shouldBeep);
    EXPECT_EQ(d.key, "hunger:1700000000000");
    EXPECT_EQ(d.title, "Mochi needs attention");
    EXPECT_EQ(d.body, "Food hearts are empty.");
    EXPECT_EQ(d.nextState, (NotifierState{"hunger:1700000000000", kT0}));
}

TEST(AttentionDecision, EachKindHasItsBodyAndKeyWord) {
    struct Case {
        AttentionKind kind;
        const char* word;
        const char* body;
    };
    const Case cases[] = {
        {AttentionKind::Hunger, "hunger", "Food hearts are empty."},
        {AttentionKind::Happy, "happy", "Joy hearts are empty."},
        {AttentionKind::Poop, "poop", "The room needs cleaning."},
        {AttentionKind::Sickness, "sickness", "Medicine is needed."},
        {AttentionKind::Lights, "lights", "Turn the lights off."},
        {AttentionKind::Discipline, "discipline", "Discipline is needed."},
    };
    for (const Case& c : cases) {
        AttentionInput input = call(c.kind, 42, kT0);
        input.petName = "Kiwi";
        const AttentionDecision d = decideAttentionNotification(input, createNotifierState());
        EXPECT_EQ(d.key, std::string(c.word) + ":42") << c.word;
        EXPECT_EQ(d.body, c.body) << c.word;
        EXPECT_EQ(d.title, "Kiwi needs attention") << c.word;
    }
}

TEST(AttentionDecision, NoOpenCallForgetsTheKeyButKeepsTheLastNotification) {
    const NotifierState before{"poop:5", kT0};
    const AttentionInput noKind{"Mochi", AttentionKind::None, kT0, true, kT0 + kMinuteMs};
    const AttentionInput noStart{"Mochi", AttentionKind::Hunger, std::nullopt, true,
                                 kT0 + kMinuteMs};
    for (const AttentionInput& input : {noKind, noStart}) {
        const AttentionDecision d = decideAttentionNotification(input, before);
        EXPECT_FALSE(d.shouldNotify);
        EXPECT_FALSE(d.shouldBeep);
        EXPECT_EQ(d.key, std::nullopt);
        EXPECT_EQ(d.title, "");
        EXPECT_EQ(d.body, "");
        EXPECT_EQ(d.nextState, (NotifierState{std::nullopt, kT0}));
    }
}

// Evaluations in a row, each fed the previous nextState, as the controller does.
struct Step {
    AttentionInput input;
    bool notified;
    bool beeped;
};

struct Scenario {
    const char* name;
    NotifierState start;
    std::vector<Step> steps;
};

AttentionInput renamed(AttentionInput input, std::string name) {
    input.petName = std::move(name);
    return input;
}

AttentionInput muted(AttentionInput input) {
    input.soundEnabled = false;
    return input;
}

TEST(AttentionDecision, SequencesFollowTheOncePerCallAndFiveMinuteRules) {
    const NotifierState notifiedAtT0{"poop:1", kT0};
    const Timestamp late = kT0 + 4 * kMinuteMs + 59 * kSecondMs;
    const Scenario scenarios[] = {
        {"call held back by the throttle is never notified; the next call is",
         notifiedAtT0,
         {{call(AttentionKind::Hunger, late, late), false, false},
          {call(AttentionKind::Hunger, late, kT0 + 5 * kMinuteMs + 30 * kSecondMs), false, false},
          {call(AttentionKind::Happy, kT0 + 6 * kMinuteMs, kT0 + 6 * kMinuteMs), true, true}}},
        {"exactly the throttle after the last notification",
         notifiedAtT0,
         {{call(AttentionKind::Lights, kT0 + kNotificationThrottleMs,
                kT0 + kNotificationThrottleMs),
           true, true}}},
        {"one millisecond short of the throttle",
         notifiedAtT0,
         {{call(AttentionKind::Lights, kT0 + kNotificationThrottleMs - 1,
                kT0 + kNotificationThrottleMs - 1),
           false, false}}},
        {"same call re-evaluated after a rename or a sound switch",
         {},
         {{call(AttentionKind::Sickness, kT0, kT0), true, true},
          {renamed(call(AttentionKind::Sickness, kT0, kT0 + 6 * kMinuteMs), "Kiwi"), false, false},
          {muted(call(AttentionKind::Sickness, kT0, kT0 + 12 * kMinuteMs)), false, false}}},
        {"call closes and reopens with a new start after five minutes",
         {},
         {{call(AttentionKind::Hunger, kT0, kT0), true, true},
          {AttentionInput{"Mochi", AttentionKind::None, std::nullopt, true, kT0 + kMinuteMs}, false,
           false},
          {call(AttentionKind::Hunger, kT0 + 5 * kMinuteMs, kT0 + 5 * kMinuteMs), true, true}}},
        {"sound off notifies without a beep",
         {},
         {{muted(call(AttentionKind::Discipline, kT0, kT0)), true, false}}},
    };
    for (const Scenario& scenario : scenarios) {
        NotifierState state = scenario.start;
        for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
            const Step& step = scenario.steps[i];
            const AttentionDecision d = decideAttentionNotification(step.input, state);
            SCOPED_TRACE(std::string(scenario.name) + ", step " + std::to_string(i));
            EXPECT_EQ(d.shouldNotify, step.notified);
            EXPECT_EQ(d.shouldBeep, step.beeped);
            const auto expectedLast =
                step.notified ? std::optional(step.input.timestamp) : state.lastNotifiedAt;
            EXPECT_EQ(d.nextState.lastNotifiedAt, expectedLast);
            EXPECT_EQ(d.nextState.key, d.key);
            state = d.nextState;
        }
    }
}

// --- Delivery ---------------------------------------------------------------

enum class HostAnswer { Succeed, Fail, Later };

// A host that logs each call and answers as told; a later answer is the test's.
test_support::RecordingChannel hostAnswering(Log& log, HostAnswer answer) {
    test_support::RecordingChannel host([answer](const std::string&, const nlohmann::json&) {
        return answer == HostAnswer::Fail ? persist::CommandReply::failure("refused")
                                          : persist::CommandReply::success();
    });
    host.onCall = [&log](const test_support::RecordingChannel::Call& call) {
        log.push_back("host " + call.name + " " + call.args.dump());
    };
    host.holdReplies = answer == HostAnswer::Later;
    return host;
}

class FakeDesktop final : public LocalNotifications {
  public:
    explicit FakeDesktop(Log& log, NotificationPermission permission)
        : log_(log), permission_(permission) {}
    NotificationPermission permission() const override { return permission_; }
    void requestPermission(PermissionAnswer done) override {
        log_.push_back("ask");
        questions.push_back(std::move(done));
    }
    void show(const std::string& title, const std::string& body, bool silent) override {
        log_.push_back("show " + title + " / " + body + (silent ? " silent" : " audible"));
    }
    void answer(NotificationPermission permission) {
        permission_ = permission;
        for (auto& done : std::exchange(questions, {})) done(permission);
    }
    std::vector<PermissionAnswer> questions;

  private:
    Log& log_;
    NotificationPermission permission_;
};

AttentionDecision notifying(bool beep) {
    AttentionInput input = call(AttentionKind::Hunger, kT0, kT0);
    input.soundEnabled = beep;
    return decideAttentionNotification(input, createNotifierState());
}

// The host call as the route makes it: silent exactly when the pet is muted.
const std::string kHostCallWithSound =
    R"(host send_attention_notification {"body":"Food hearts are empty.","silent":false,"title":"Mochi needs attention"})";
const std::string kHostCallSilent =
    R"(host send_attention_notification {"body":"Food hearts are empty.","silent":true,"title":"Mochi needs attention"})";
const std::string kShowAudible = "show Mochi needs attention / Food hearts are empty. audible";
const std::string kShowSilent = "show Mochi needs attention / Food hearts are empty. silent";

// A route through a host that answers as told, or with no host; the sounds,
// the host and the local facility write into one log.
struct RouteRig {
    enum class Host { Present, None };
    RouteRig(Host withHost, HostAnswer answer, NotificationPermission permission)
        : host(hostAnswering(log, answer)),
          desktop(log, permission),
          route(sounds, withHost == Host::Present ? &host : nullptr, desktop) {}

    Log log;
    TestSounds sounds{log};
    test_support::RecordingChannel host;
    FakeDesktop desktop;
    NotificationRoute route;
};
using Host = RouteRig::Host;

// One sound per call: with the sound on, the pet beeps first and the host call
// is not marked silent; muted, no beep and the host call is marked silent.
TEST(NotificationRoute, WithAHostTheSoundRuleDecidesBeepAndSilence) {
    struct Case {
        bool soundOn;
        Log expected;
    };
    const Case cases[] = {
        {true, {"beep", kHostCallWithSound}},
        {false, {kHostCallSilent}},
    };
    for (const Case& c : cases) {
        RouteRig rig(Host::Present, HostAnswer::Succeed, NotificationPermission::Granted);
        rig.route.deliverAttentionNotification(notifying(c.soundOn));
        EXPECT_EQ(rig.log, c.expected) << "sound on " << c.soundOn;
    }
}

TEST(NotificationRoute, NothingHappensWhenTheDecisionSaysNothing) {
    Log log;
    TestSounds sounds(log);
    test_support::RecordingChannel host = hostAnswering(log, HostAnswer::Succeed);
    FakeDesktop desktop(log, NotificationPermission::Undecided);
    NotificationRoute withHost(sounds, &host, desktop);
    NotificationRoute withoutHost(sounds, nullptr, desktop);
    AttentionDecision quiet = notifying(true);
    quiet.shouldNotify = false;
    quiet.shouldBeep = false;
    withHost.deliverAttentionNotification(quiet);
    withoutHost.deliverAttentionNotification(quiet);
    EXPECT_EQ(log, Log{});
}

TEST(NotificationRoute, HostFailureFallsBackOnceSilentExactlyWithoutBeep) {
    struct Case {
        HostAnswer answer;
        bool beep;
        Log expected;
    };
    const Case cases[] = {
        {HostAnswer::Fail, true, {"beep", kHostCallWithSound, kShowAudible}},
        {HostAnswer::Fail, false, {kHostCallSilent, kShowSilent}},
        {HostAnswer::Later, true, {"beep", kHostCallWithSound, kShowAudible}},
        {HostAnswer::Later, false, {kHostCallSilent, kShowSilent}},
    };
    for (const Case& c : cases) {
        RouteRig rig(Host::Present, c.answer, NotificationPermission::Granted);
        rig.route.deliverAttentionNotification(notifying(c.beep));
        for (auto& held : std::exchange(rig.host.held, {}))
            held.reply(persist::CommandReply::failure("later"));
        EXPECT_EQ(rig.log, c.expected) << "beep " << c.beep;
    }
}

TEST(NotificationRoute, ALateHostSuccessShowsNothingLocally) {
    RouteRig rig(Host::Present, HostAnswer::Later, NotificationPermission::Granted);
    rig.route.deliverAttentionNotification(notifying(false));
    ASSERT_EQ(rig.host.held.size(), 1u);
    rig.host.held.front().reply(persist::CommandReply::success());
    EXPECT_EQ(rig.log, Log{kHostCallSilent});
}

TEST(NotificationRoute, RepliesAndAnswersAfterTheDeliveryIsGoneAreDropped) {
    Log log;
    TestSounds sounds(log);
    test_support::RecordingChannel host = hostAnswering(log, HostAnswer::Later);
    FakeDesktop desktop(log, NotificationPermission::Undecided);
    {
        NotificationRoute withHost(sounds, &host, desktop);
        NotificationRoute withoutHost(sounds, nullptr, desktop);
        withHost.deliverAttentionNotification(notifying(false));
        withoutHost.deliverAttentionNotification(notifying(false));
    }
    for (auto& held : std::exchange(host.held, {}))
        held.reply(persist::CommandReply::failure("late"));
    desktop.answer(NotificationPermission::Granted);
    EXPECT_EQ(log, (Log{kHostCallSilent, "ask"}));
}

TEST(NotificationRoute, WithoutAHostThePermissionDecidesWhetherToShow) {
    struct Case {
        NotificationPermission before;
        std::optional<NotificationPermission> answer;  // when a question is asked
        Log expected;
    };
    const Case cases[] = {
        {NotificationPermission::Granted, std::nullopt, {kShowSilent}},
        {NotificationPermission::Denied, std::nullopt, {}},
        {NotificationPermission::Undecided, NotificationPermission::Granted, {"ask", kShowSilent}},
        {NotificationPermission::Undecided, NotificationPermission::Denied, {"ask"}},
        {NotificationPermission::Undecided, NotificationPermission::Undecided, {"ask"}},
    };
    for (const Case& c : cases) {
        RouteRig rig(Host::None, HostAnswer::Succeed, c.before);
        rig.route.deliverAttentionNotification(notifying(false));
        // Nothing is shown while the question is open.
        EXPECT_EQ(rig.log.size(), c.answer ? 1u : c.expected.size());
        if (c.answer) rig.desktop.answer(*c.answer);
        EXPECT_EQ(rig.log, c.expected);
    }
}

}  // namespace
}  // namespace pomvee::ui
