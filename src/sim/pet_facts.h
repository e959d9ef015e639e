#pragma once

// Facts about a record that more than one rule or layer asks. Each is decided
// here only, so the advance, the care actions, the navigation and the scene
// cannot come to different answers for the same record.

#include "sim/pet.h"

namespace pomvee::sim {

// The death record or the mood says so (a repaired save may hold only one).
bool isDead(const Pet& pet);

// The device clock runs: set, and neither paused nor being set.
bool isClockRunning(const OgState& og);
bool isClockRunning(const Pet& pet);

// The device clock has never been set (a fresh egg waits for it).
bool isClockUnset(const OgState& og);

// The clock stands still: paused, or being set again. An unset clock does
// not stand: the egg waiting for it still moves.
bool isClockStanding(const OgState& og);

}  // namespace pomvee::sim
