#include "desktop/instance_claim.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace pomvee::desktop {
namespace {

using Clock = std::chrono::steady_clock;
using Outcome = InstanceClaim::Outcome;

// A holder that ends between two steps frees the place, and the next start
// may take it first: a few rounds, then the start gives up.
constexpr int kAttempts = 3;
constexpr auto kPoll = std::chrono::milliseconds(20);

std::chrono::milliseconds remaining(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return std::max(left, std::chrono::milliseconds(0));
}

InstanceClaim outcome(Outcome what, std::string detail = {}) {
    return InstanceClaim{what, nullptr, std::move(detail)};
}

}  // namespace

void InstanceGuard::onRequest(std::function<void(InstanceRequest)> handler) {
    handler_ = std::move(handler);
    auto waiting = std::exchange(waiting_, {});
    for (InstanceRequest request : waiting) handler_(request);
}

void InstanceGuard::deliver(InstanceRequest request) {
    if (handler_) {
        handler_(request);
    } else {
        waiting_.push_back(request);
    }
}

void InstanceTransport::pause() {
    std::this_thread::sleep_for(kPoll);
}

bool waitWhile(const std::function<bool()>& still, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (still()) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

InstanceClaim claimPlace(InstanceTransport& transport, InstanceRequest request,
                         InstanceLimits limits) {
    const InstanceTransport::Timing timing = transport.timing(limits);
    const auto holderBy = Clock::now() + timing.holderWait;
    const bool quit = request == InstanceRequest::Quit;

    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        PlaceAnswer place = PlaceAnswer::Failed;
        if (!quit) {
            InstanceTransport::Taken taken = transport.take();
            place = taken.answer;
            if (place == PlaceAnswer::Made && taken.guard) {
                return InstanceClaim{Outcome::First, std::move(taken.guard), {}};
            }
            if (place == PlaceAnswer::Made || place == PlaceAnswer::Failed) {
                return outcome(Outcome::Unavailable, std::move(taken.detail));
            }
        } else if (const auto held = transport.held()) {
            place = *held;
        } else {
            return outcome(Outcome::NotRunning);
        }

        // The holder may not be reachable yet (at sign-in it may still be
        // loading); its requests queue once it is, so waiting costs the user
        // nothing. A holder that ended meanwhile leaves the place to take.
        InstanceTransport::Sent sent;
        ClaimVerdict verdict = ClaimVerdict::WaitForWindow;
        bool endedMeanwhile = false;
        while (verdict == ClaimVerdict::WaitForWindow) {
            sent = transport.send(request,
                                  timing.answerWithinWait ? remaining(holderBy) : limits.answer);
            if (sent.answer == WindowAnswer::NotFound && !transport.held()) {
                endedMeanwhile = true;
                break;
            }
            verdict = claimVerdict(place, sent.answer, Clock::now() < holderBy);
            if (verdict == ClaimVerdict::WaitForWindow) transport.pause();
        }
        if (endedMeanwhile) {
            if (quit) return outcome(Outcome::NotRunning);
            continue;
        }
        switch (verdict) {
            case ClaimVerdict::HandedOver:
                break;
            case ClaimVerdict::OutOfReach:
                return outcome(Outcome::OutOfReach, "it runs with other rights");
            case ClaimVerdict::NoAnswer:
                return outcome(Outcome::NoAnswer, std::move(sent.detail));
            default:
                return outcome(Outcome::Unavailable, "no decision");
        }
        if (!quit) return outcome(Outcome::HandedOver);
        // The quit was taken: the holder's end is what an installer waits for.
        return outcome(transport.waitForEnd(limits.end) ? Outcome::HandedOver : Outcome::DidNotEnd);
    }
    return outcome(Outcome::NoAnswer, "the running program kept ending and starting");
}

}  // namespace pomvee::desktop
