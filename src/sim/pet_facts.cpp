#include "sim/pet_facts.h"

namespace pomvee::sim {

bool isDead(const Pet& pet) {
    return pet.og.death.isDead || pet.mood == Mood::Dead;
}

bool isClockRunning(const OgState& og) {
    return og.clockState == ClockState::Running && !og.isPaused;
}

bool isClockRunning(const Pet& pet) {
    return isClockRunning(pet.og);
}

bool isClockUnset(const OgState& og) {
    return og.clockState == ClockState::Unset;
}

bool isClockStanding(const OgState& og) {
    return og.isPaused || og.clockState == ClockState::Paused ||
           og.clockState == ClockState::Setting;
}

}  // namespace pomvee::sim
