#include "app/later_start.h"

#include <iostream>

#include "app/start_failure.h"

namespace pomvee::app {

std::optional<int> endOfLaterStart(const desktop::InstanceClaim& claim,
                                   desktop::InstanceRequest request) {
    using Outcome = desktop::InstanceClaim::Outcome;
    const bool quit = request == desktop::InstanceRequest::Quit;
    switch (claim.outcome) {
        case Outcome::First:
            return std::nullopt;
        case Outcome::Unavailable:
            if (quit) {
                std::cerr << "pomvee: cannot reach a running program (" << claim.detail << ")"
                          << std::endl;
                return 1;
            }
            // Better a pet without the guard than no pet at all.
            std::cerr << "pomvee: cannot tell whether it already runs (" << claim.detail
                      << "); starting anyway" << std::endl;
            return std::nullopt;
        case Outcome::NoAnswer:
            std::cerr << "pomvee: the running program: " << claim.detail << std::endl;
            if (quit) return desktop::exitCodeOf(claim);
            return reportStartFailure(desktop::noAnswerReason(), false);
        case Outcome::OutOfReach:
            std::cerr << "pomvee: the running program: " << claim.detail << std::endl;
            if (quit) return desktop::exitCodeOf(claim);
            return reportStartFailure(desktop::outOfReachReason(), false);
        case Outcome::DidNotEnd:
            std::cerr << "pomvee: the running program did not end in time" << std::endl;
            return desktop::exitCodeOf(claim);
        case Outcome::HandedOver:
        case Outcome::NotRunning:
            return desktop::exitCodeOf(claim);
    }
    return std::nullopt;
}

}  // namespace pomvee::app
