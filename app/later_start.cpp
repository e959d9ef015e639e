#include "app/later_start.h"

#include <cstdio>
#include <string>

#include "app/start_failure.h"

namespace pomvee::app {
namespace {

// Through C's stderr rather than an iostream: a program that includes no
// iostream sets up none of its streams and locales at start.
void say(const std::string& line) {
    std::fprintf(stderr, "pomvee: %s\n", line.c_str());
    std::fflush(stderr);
}

}  // namespace

std::optional<int> endOfLaterStart(const desktop::InstanceClaim& claim,
                                   desktop::InstanceRequest request) {
    using Outcome = desktop::InstanceClaim::Outcome;
    const bool quit = request == desktop::InstanceRequest::Quit;
    switch (claim.outcome) {
        case Outcome::First:
            return std::nullopt;
        case Outcome::Unavailable:
            if (quit) {
                say("cannot reach a running program (" + claim.detail + ")");
                return 1;
            }
            // Better a pet without the guard than no pet at all.
            say("cannot tell whether it already runs (" + claim.detail + "); starting anyway");
            return std::nullopt;
        case Outcome::NoAnswer:
            say("the running program: " + claim.detail);
            if (quit) return desktop::exitCodeOf(claim);
            return reportStartFailure(desktop::noAnswerReason(), false);
        case Outcome::OutOfReach:
            say("the running program: " + claim.detail);
            if (quit) return desktop::exitCodeOf(claim);
            return reportStartFailure(desktop::outOfReachReason(), false);
        case Outcome::DidNotEnd:
            say("the running program did not end in time");
            return desktop::exitCodeOf(claim);
        case Outcome::HandedOver:
        case Outcome::NotRunning:
            return desktop::exitCodeOf(claim);
    }
    return std::nullopt;
}

}  // namespace pomvee::app
