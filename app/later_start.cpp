#include "app/later_start.h"

#include <iostream>

#include "app/start_failure.h"

namespace pomvee::app {

std::optional<int> endOfLaterStart(const host::InstanceClaim& claim,
                                   host::InstanceRequest request) {
    using Outcome = host::InstanceClaim::Outcome;
    const bool quit = request == host::InstanceRequest::Quit;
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
            if (quit) return host::exitCodeOf(claim);
            return reportStartFailure(host::noAnswerReason(), false);
        case Outcome::DidNotEnd:
            std::cerr << "pomvee: the running program did not end in time" << std::endl;
            return host::exitCodeOf(claim);
        case Outcome::HandedOver:
        case Outcome::NotRunning:
            return host::exitCodeOf(claim);
    }
    return std::nullopt;
}

}  // namespace pomvee::app
