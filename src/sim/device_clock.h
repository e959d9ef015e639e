#pragma once

// The pet's own clock: 08:00 at the first setting, then real speed; one
// nightly sleep window per stage.

#include <optional>

#include "sim/pet.h"

namespace pomvee::sim {

inline constexpr int kMinutesPerDeviceDay = 1440;
inline constexpr int kDeviceMinuteAtClockSet = 480;  // 08:00

// Half-open [sleepAtMinute, wakeAtMinute) of device minutes; runs past
// midnight when sleepAtMinute > wakeAtMinute.
struct SleepWindow {
    int sleepAtMinute;
    int wakeAtMinute;
};

std::optional<SleepWindow> sleepWindowFor(Stage stage);

int deviceMinuteOfDay(const OgState& og, Timestamp at);
bool isAsleep(Stage stage, const OgState& og, Timestamp at);
std::int64_t sleepMinutesBetween(Stage stage, const OgState& og, Timestamp from, Timestamp to);

}  // namespace pomvee::sim
