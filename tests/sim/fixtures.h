#pragma once

#include "sim/care_actions.h"
#include "sim/pet.h"

namespace pomvee::sim::testing {

inline constexpr Timestamp kT = 1'700'000'000'000;  // a fixed moment, no wall clock
inline constexpr std::int64_t kMinute = 60'000;
inline constexpr std::int64_t kHour = 60 * kMinute;
inline constexpr std::int64_t kDay = 24 * kHour;

// A pet whose clock was set at `clockSetAt` and which has lived `ageMs` of
// unpaused time up to `at`, with full hearts and its timers at `at`.
inline Pet livingPet(Stage stage, std::int64_t ageMs, Timestamp clockSetAt, Timestamp at) {
    Pet pet = setDeviceClock(createPet(clockSetAt), clockSetAt);
    pet.stage = stage;
    pet.og.unpausedAgeMs = ageMs;
    pet.og.pomYears = static_cast<int>(ageMs / kDay);
    pet.lastUpdatedAt = at;
    pet.og.hungerHeartLastChangedAt = at;
    pet.og.happyHeartLastChangedAt = at;
    pet.og.poopLastDroppedAt = at;
    return pet;
}

}  // namespace pomvee::sim::testing
