#include "ui/notify/attention_hold.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "doubles.h"

namespace pomvee::ui {
namespace {

// The desktop as the delivery sees it: busy or not, and its watchers. Its
// answer is what the last refresh found, so a delivery that asks without
// refreshing sees an old one.
class TestBusy final : public UserBusy {
  public:
    bool busy = false;
    int watching = 0;
    std::function<void()> changed;

    bool userBusy() override { return known_; }
    void refresh() override { known_ = busy; }
    std::function<void()> watch(std::function<void()> onChange) override {
        ++watching;
        changed = std::move(onChange);
        return [this] {
            --watching;
            changed = {};
        };
    }
    void set(bool value) {
        busy = value;
        if (changed) changed();
    }

  private:
    bool known_ = false;
};

// One step of a script: a decision reaching the delivery, or the desktop's
// busy state changing.
struct Step {
    enum Kind { Decide, BusyStarts, BusyEnds } kind;
    std::optional<std::string> key = std::nullopt;  // the call open at the decision
    bool notify = false;
    bool soundOn = true;
};

Step decide(std::optional<std::string> key, bool notify, bool soundOn = true) {
    return {Step::Decide, std::move(key), notify, soundOn};
}
const Step kBusyStarts{Step::BusyStarts};
const Step kBusyEnds{Step::BusyEnds};

AttentionDecision decisionFor(const Step& s) {
    AttentionDecision d;
    d.key = s.key;
    d.shouldNotify = s.notify;
    d.shouldBeep = s.notify && s.soundOn;
    d.title = "Mochi needs attention";
    d.body = "Food hearts are empty.";
    return d;
}

// What reached the desktop, in order: "notify <key>" or "notify+beep <key>".
std::vector<std::string> run(const std::vector<Step>& steps) {
    TestAttention inner;
    TestBusy busy;
    QuietWhileBusyDelivery delivery(inner, busy);
    for (const Step& s : steps) {
        switch (s.kind) {
            case Step::Decide:
                delivery.deliverAttentionNotification(decisionFor(s));
                break;
            case Step::BusyStarts:
                busy.set(true);
                break;
            case Step::BusyEnds:
                busy.set(false);
                break;
        }
    }
    std::vector<std::string> heard;
    for (const AttentionDecision& d : inner.decisions) {
        EXPECT_FALSE(d.shouldBeep && !d.shouldNotify) << "a beep without its notification";
        if (d.shouldNotify) heard.push_back((d.shouldBeep ? "notify+beep " : "notify ") + *d.key);
    }
    return heard;
}

TEST(QuietWhileBusyDelivery, HoldsAndReleasesAsTheUserAndTheCallChange) {
    using V = std::vector<std::string>;
    struct Case {
        const char* name;
        std::vector<Step> steps;
        V heard;
    };
    const Case cases[] = {
        {"free at the decision: at once, with its beep",
         {decide("hunger:1", true)},
         V{"notify+beep hunger:1"}},
        {"free with the sound off: at once, silent",
         {decide("hunger:1", true, false)},
         V{"notify hunger:1"}},
        {"busy at the decision: nothing yet", {kBusyStarts, decide("hunger:1", true)}, V{}},
        {"busy ends with the call open: once, with its beep",
         {kBusyStarts, decide("hunger:1", true), kBusyEnds, kBusyStarts, kBusyEnds},
         V{"notify+beep hunger:1"}},
        {"busy ends with the sound off: once, silent",
         {kBusyStarts, decide("hunger:1", true, false), kBusyEnds},
         V{"notify hunger:1"}},
        {"the call is answered while busy: never",
         {kBusyStarts, decide("hunger:1", true), decide(std::nullopt, false), kBusyEnds},
         V{}},
        {"replaced by a newer notified call while busy: only the newer one",
         {kBusyStarts, decide("hunger:1", true), decide("poop:2", true), kBusyEnds},
         V{"notify+beep poop:2"}},
        {"replaced by a call the throttle keeps quiet: neither",
         {kBusyStarts, decide("hunger:1", true), decide("poop:2", false), kBusyEnds},
         V{}},
        {"the same call looked at again while busy (a rename, the sound): still held",
         {kBusyStarts, decide("hunger:1", true), decide("hunger:1", false), kBusyEnds},
         V{"notify+beep hunger:1"}},
        {"a change that leaves the user busy releases nothing",
         {kBusyStarts, decide("hunger:1", true), kBusyStarts},
         V{}},
        {"a decision that says nothing is passed on as nothing", {decide("hunger:1", false)}, V{}},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.steps), c.heard) << c.name;
}

TEST(QuietWhileBusyDelivery, AFreeUserFoundAtTheNextDecisionGetsTheHeldCall) {
    // The desktop said nothing when the user became free; the next decision
    // asks it, finds the user free, and the held call goes out then, once.
    TestAttention inner;
    TestBusy busy;
    QuietWhileBusyDelivery delivery(inner, busy);
    busy.busy = true;
    delivery.deliverAttentionNotification(decisionFor(decide("hunger:1", true)));
    busy.busy = false;  // no event
    delivery.deliverAttentionNotification(decisionFor(decide("hunger:1", false)));
    delivery.deliverAttentionNotification(decisionFor(decide("hunger:1", false)));
    int notified = 0;
    for (const AttentionDecision& d : inner.decisions) notified += d.shouldNotify ? 1 : 0;
    EXPECT_EQ(notified, 1);
    ASSERT_EQ(inner.decisions.size(), 3u);
    EXPECT_TRUE(inner.decisions[1].shouldNotify && inner.decisions[1].shouldBeep);
}

TEST(QuietWhileBusyDelivery, TheHeldNotificationIsTheDecisionAsMade) {
    // The notifier's state moved on with the decision; what goes out later is
    // that same decision, texts and all, not one made again.
    AttentionInput input{"Mochi", sim::AttentionKind::Hunger, 1000, true, 5000};
    const AttentionDecision made = decideAttentionNotification(input, createNotifierState());
    ASSERT_TRUE(made.shouldNotify);
    TestAttention inner;
    TestBusy busy;
    QuietWhileBusyDelivery delivery(inner, busy);
    busy.busy = true;
    delivery.deliverAttentionNotification(made);
    ASSERT_EQ(inner.decisions.size(), 1u);
    EXPECT_FALSE(inner.decisions[0].shouldNotify || inner.decisions[0].shouldBeep);
    EXPECT_EQ(inner.decisions[0].nextState, made.nextState);
    busy.set(false);
    ASSERT_EQ(inner.decisions.size(), 2u);
    EXPECT_EQ(inner.decisions[1], made);
}

TEST(QuietWhileBusyDelivery, WatchesTheDesktopOnlyWhileSomethingWaits) {
    TestAttention inner;
    TestBusy busy;
    {
        QuietWhileBusyDelivery delivery(inner, busy);
        delivery.deliverAttentionNotification(decisionFor(decide("hunger:1", true)));
        EXPECT_EQ(busy.watching, 0) << "a free user's notification needs no watch";
        busy.busy = true;
        delivery.deliverAttentionNotification(decisionFor(decide("poop:2", true)));
        EXPECT_EQ(busy.watching, 1);
        busy.set(false);
        EXPECT_EQ(busy.watching, 0) << "the watch outlived the held notification";
        busy.busy = true;
        delivery.deliverAttentionNotification(decisionFor(decide("poop:3", true)));
        delivery.deliverAttentionNotification(decisionFor(decide(std::nullopt, false)));
        EXPECT_EQ(busy.watching, 0) << "the watch outlived an answered call";
        delivery.deliverAttentionNotification(decisionFor(decide("lights:4", true)));
        EXPECT_EQ(busy.watching, 1);
    }
    EXPECT_EQ(busy.watching, 0) << "the watch outlived the delivery";
}

}  // namespace
}  // namespace pomvee::ui
