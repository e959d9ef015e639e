// The claim of a start over a scripted mechanism: every path from asking for
// the place to the outcome the program acts on, on any platform.
#include "desktop/instance_claim.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace pomvee::desktop {
namespace {

using namespace std::chrono_literals;
using Outcome = InstanceClaim::Outcome;
using P = PlaceAnswer;
using W = WindowAnswer;

class KeptPlace final : public InstanceGuard {};

// Answers from scripts, one entry a call; the last entry repeats.
class ScriptedPlace final : public InstanceTransport {
  public:
    std::deque<PlaceAnswer> takes{P::Made};
    std::deque<std::optional<PlaceAnswer>> helds{P::AlreadyExists};
    std::deque<WindowAnswer> sends{W::Took};
    bool ends = true;
    Timing wait{10s, true};

    int taken = 0;
    std::vector<std::chrono::milliseconds> sendLimits;
    std::optional<std::chrono::milliseconds> endWaited;

    Taken take() override {
        ++taken;
        const PlaceAnswer answer = next(takes);
        if (answer == P::Made) return {answer, std::make_unique<KeptPlace>(), {}};
        return {answer, nullptr, answer == P::Failed ? "no place to be had" : ""};
    }
    std::optional<PlaceAnswer> held() override { return next(helds); }
    Sent send(InstanceRequest, std::chrono::milliseconds limit) override {
        sendLimits.push_back(limit);
        const WindowAnswer answer = next(sends);
        return {answer, answer == W::NotFound ? "not there" : "silent"};
    }
    bool waitForEnd(std::chrono::milliseconds limit) override {
        endWaited = limit;
        return ends;
    }
    Timing timing(const InstanceLimits&) const override { return wait; }
    void pause() override {}

  private:
    template <typename T>
    static T next(std::deque<T>& script) {
        T value = script.front();
        if (script.size() > 1) script.pop_front();
        return value;
    }
};

struct ClaimCase {
    const char* what;
    InstanceRequest request;
    std::deque<PlaceAnswer> takes;
    std::deque<std::optional<PlaceAnswer>> helds;
    std::deque<WindowAnswer> sends;
    bool ends;
    std::chrono::milliseconds holderWait;
    Outcome expected;
    std::string detail;
    int sent;  // how many times the holder was asked
};

TEST(InstanceClaimLoop, EachPathEndsInItsOutcome) {
    const auto show = InstanceRequest::Show;
    const auto quit = InstanceRequest::Quit;
    const std::nullopt_t free = std::nullopt;
    const ClaimCase cases[] = {
        {"a free place is this start's",
         show,
         {P::Made},
         {free},
         {W::Took},
         true,
         10s,
         Outcome::First,
         "",
         0},
        {"no answer that tells: the pet runs unguarded",
         show,
         {P::Failed},
         {free},
         {W::Took},
         true,
         10s,
         Outcome::Unavailable,
         "no place to be had",
         0},
        {"the holder takes the request",
         show,
         {P::AlreadyExists},
         {P::AlreadyExists},
         {W::Took},
         true,
         10s,
         Outcome::HandedOver,
         "",
         1},
        {"a holder still starting is waited for",
         InstanceRequest::ShowInBackground,
         {P::AlreadyExists},
         {P::AlreadyExists},
         {W::NotFound, W::NotFound, W::Took},
         true,
         10s,
         Outcome::HandedOver,
         "",
         3},
        {"a holder that never becomes reachable",
         show,
         {P::AlreadyExists},
         {P::AlreadyExists},
         {W::NotFound},
         true,
         0ms,
         Outcome::NoAnswer,
         "not there",
         1},
        {"a silent holder",
         show,
         {P::AlreadyExists},
         {P::AlreadyExists},
         {W::Silent},
         true,
         10s,
         Outcome::NoAnswer,
         "silent",
         1},
        {"a holder of higher rights refuses delivery",
         show,
         {P::AccessDenied},
         {P::AccessDenied},
         {W::Refused},
         true,
         10s,
         Outcome::OutOfReach,
         "it runs with other rights",
         1},
        {"a holder of higher rights never reachable",
         show,
         {P::AccessDenied},
         {P::AccessDenied},
         {W::NotFound},
         true,
         0ms,
         Outcome::OutOfReach,
         "it runs with other rights",
         1},
        {"the holder ended meanwhile: the place is taken",
         show,
         {P::AlreadyExists, P::Made},
         {free},
         {W::NotFound},
         true,
         10s,
         Outcome::First,
         "",
         1},
        {"holders that keep ending and starting",
         show,
         {P::AlreadyExists},
         {free},
         {W::NotFound},
         true,
         10s,
         Outcome::NoAnswer,
         "the running program kept ending and starting",
         3},
        {"a quit finds nothing to end",
         quit,
         {P::Made},
         {free},
         {W::Took},
         true,
         10s,
         Outcome::NotRunning,
         "",
         0},
        {"a quit taken, and the holder ends",
         quit,
         {P::Made},
         {P::AlreadyExists},
         {W::Took},
         true,
         10s,
         Outcome::HandedOver,
         "",
         1},
        {"a quit taken, but the holder lives on",
         quit,
         {P::Made},
         {P::AlreadyExists},
         {W::Took},
         false,
         10s,
         Outcome::DidNotEnd,
         "",
         1},
        {"a quit whose holder ended before it arrived",
         quit,
         {P::Made},
         {P::AlreadyExists, free},
         {W::NotFound},
         true,
         10s,
         Outcome::NotRunning,
         "",
         1},
    };
    const InstanceLimits limits{300ms, 700ms, 10s};
    for (const ClaimCase& c : cases) {
        ScriptedPlace place;
        place.takes = c.takes;
        place.helds = c.helds;
        place.sends = c.sends;
        place.ends = c.ends;
        place.wait = {c.holderWait, true};
        const InstanceClaim claim = claimPlace(place, c.request, limits);
        EXPECT_EQ(claim.outcome, c.expected) << c.what;
        EXPECT_EQ(claim.guard != nullptr, c.expected == Outcome::First) << c.what;
        EXPECT_EQ(claim.detail, c.detail) << c.what;
        EXPECT_EQ(static_cast<int>(place.sendLimits.size()), c.sent) << c.what;
        if (c.request == quit) {
            EXPECT_EQ(place.taken, 0) << c.what << ": a quit took the place";
            const bool delivered =
                c.expected == Outcome::HandedOver || c.expected == Outcome::DidNotEnd;
            EXPECT_EQ(place.endWaited, delivered ? std::optional(limits.end) : std::nullopt)
                << c.what;
        } else {
            EXPECT_EQ(place.endWaited, std::nullopt) << c.what << ": waited for the end of a show";
        }
    }
}

TEST(InstanceClaimLoop, EachRequestHasTheAnswerTimeTheMechanismGives) {
    const InstanceLimits limits{2000ms, 10000ms, 15000ms};
    // A long wait for the holder, then the whole answer limit for each request.
    ScriptedPlace ownLimit;
    ownLimit.takes = {P::AlreadyExists};
    ownLimit.sends = {W::NotFound, W::NotFound, W::Took};
    ownLimit.wait = {limits.window, false};
    EXPECT_EQ(claimPlace(ownLimit, InstanceRequest::Show, limits).outcome, Outcome::HandedOver);
    EXPECT_EQ(ownLimit.sendLimits, std::vector<std::chrono::milliseconds>(3, limits.answer));

    // One time for finding the holder and its answer together: never more than what is left.
    ScriptedPlace shared;
    shared.takes = {P::AlreadyExists};
    shared.sends = {W::NotFound, W::Took};
    shared.wait = {limits.answer, true};
    EXPECT_EQ(claimPlace(shared, InstanceRequest::Show, limits).outcome, Outcome::HandedOver);
    ASSERT_EQ(shared.sendLimits.size(), 2u);
    for (const auto limit : shared.sendLimits) {
        EXPECT_LE(limit, limits.answer);
        EXPECT_GT(limit, 0ms);
    }
}

TEST(InstanceClaimLoop, RequestsWaitForTheirHandler) {
    class Guard final : public InstanceGuard {
      public:
        using InstanceGuard::deliver;
    } guard;
    guard.deliver(InstanceRequest::Show);
    guard.deliver(InstanceRequest::Quit);
    std::vector<InstanceRequest> got;
    guard.onRequest([&](InstanceRequest r) { got.push_back(r); });
    EXPECT_EQ(got, (std::vector{InstanceRequest::Show, InstanceRequest::Quit}));
    guard.deliver(InstanceRequest::ShowInBackground);
    EXPECT_EQ(got.back(), InstanceRequest::ShowInBackground);
}

}  // namespace
}  // namespace pomvee::desktop
