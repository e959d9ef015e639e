#pragma once

// Brings a pet from its lastUpdatedAt to a moment in one closed-form step.

#include "sim/pet.h"

namespace pomvee::sim {

inline constexpr int kPoopIntervalMinutes = 180;
inline constexpr int kPoopCap = 9;

double driftMinutes(double elapsedMinutes, double lightsOffSleepMinutes);
// `pet.stage` is the stage the drop uses.
OgState dropPoop(const Pet& pet, Timestamp now, std::int64_t lightsOffSleepMinutes);
OgState dropPoop(OgState og, Stage stage, Timestamp now, std::int64_t lightsOffSleepMinutes);
Pet advancePet(const Pet& pet, Timestamp now);

}  // namespace pomvee::sim
