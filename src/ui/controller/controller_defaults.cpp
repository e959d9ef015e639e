// The services a controller takes when it is not given them (app_controller.h).
// Each is stateless, so one of each serves every controller.

#include <QDateTime>

#include "ui/controller/app_controller.h"
#include "ui/controller/quiet_services.h"

namespace pomvee::ui {
namespace {

QuietServices& quiet() {
    static QuietServices services;
    return services;
}

}  // namespace

WindowShell& windowWithoutHost() {
    static LocalWindowShell window;
    return window;
}

HostEvents& noHostEvents() {
    static NoHostEvents events;
    return events;
}

SoundCues& noSounds() {
    return quiet();
}

AttentionDelivery& noAttentionDelivery() {
    return quiet();
}

RepeatingTimer& noTickTimer() {
    return quiet();
}

sim::Timestamp systemClock() {
    return QDateTime::currentMSecsSinceEpoch();
}

}  // namespace pomvee::ui
