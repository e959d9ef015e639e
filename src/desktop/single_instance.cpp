#include "desktop/single_instance.h"

namespace pomvee::desktop {

InstanceRequest requestFromArguments(const QStringList& arguments) {
    // The first is the program itself. --quit wins: an installer's request must never show a
    // window.
    InstanceRequest request = InstanceRequest::Show;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--quit")) return InstanceRequest::Quit;
        if (arguments[i] == QLatin1String("--background"))
            request = InstanceRequest::ShowInBackground;
    }
    return request;
}

int exitCodeOf(const InstanceClaim& claim) {
    switch (claim.outcome) {
        case InstanceClaim::Outcome::HandedOver:
        case InstanceClaim::Outcome::NotRunning:
            return 0;
        default:
            return 1;
    }
}

std::string noAnswerReason() {
    return "Pomvee is already running but does not answer. Wait a moment and try again, or end "
           "the running Pomvee first.";
}

std::string outOfReachReason() {
    return "Pomvee is already running, started with administrator rights, so this start cannot "
           "reach it and does not start a second pet. Use its icon in the notification area, or "
           "quit it there and start Pomvee again from the Start menu.";
}

}  // namespace pomvee::desktop
