#include "sim/device_clock.h"

#include <algorithm>

namespace pomvee::sim {
namespace {

// Whole device minutes since the midnight before the clock was set, not
// wrapped at a day. An unset clock takes `fallbackReference` as its setting.
std::int64_t absoluteDeviceMinute(const OgState& og, Timestamp at, Timestamp fallbackReference) {
    const Timestamp reference = og.clockSetAt.value_or(fallbackReference);
    const std::int64_t sinceSet = at > reference ? (at - reference) / kMsPerMinute : 0;
    return kDeviceMinuteAtClockSet + sinceSet;
}

std::int64_t overlap(std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t e) {
    return std::max<std::int64_t>(0, std::min(b, e) - std::max(a, c));
}

// Sleep minutes in [0, minute) of absolute device time: whole days at the
// window's length, plus the part of the last day. Constant time for any span.
std::int64_t sleepMinutesBefore(const SleepWindow& w, std::int64_t minute) {
    const std::int64_t day = minute / kMinutesPerDeviceDay;
    const std::int64_t into = minute % kMinutesPerDeviceDay;
    std::int64_t perDay = 0;
    std::int64_t partial = 0;
    if (w.sleepAtMinute < w.wakeAtMinute) {
        perDay = w.wakeAtMinute - w.sleepAtMinute;
        partial = overlap(0, into, w.sleepAtMinute, w.wakeAtMinute);
    } else {
        perDay = w.wakeAtMinute + (kMinutesPerDeviceDay - w.sleepAtMinute);
        partial = overlap(0, into, 0, w.wakeAtMinute) +
                  overlap(0, into, w.sleepAtMinute, kMinutesPerDeviceDay);
    }
    return day * perDay + partial;
}

}  // namespace

std::optional<SleepWindow> sleepWindowFor(Stage stage) {
    switch (stage) {
        case Stage::Egg:
            return std::nullopt;
        case Stage::Baby:
            return SleepWindow{1200, 480};
        case Stage::Child:
            return SleepWindow{1200, 540};
        case Stage::Teen:
            return SleepWindow{1260, 540};
        case Stage::Adult:
            return SleepWindow{1320, 480};
        case Stage::Elder:
            return SleepWindow{1200, 600};
    }
    return std::nullopt;
}

int deviceMinuteOfDay(const OgState& og, Timestamp at) {
    return static_cast<int>(absoluteDeviceMinute(og, at, at) % kMinutesPerDeviceDay);
}

bool isAsleep(Stage stage, const OgState& og, Timestamp at) {
    const auto window = sleepWindowFor(stage);
    if (!window) return false;
    const int m = deviceMinuteOfDay(og, at);
    if (window->sleepAtMinute < window->wakeAtMinute) {
        return window->sleepAtMinute <= m && m < window->wakeAtMinute;
    }
    return m >= window->sleepAtMinute || m < window->wakeAtMinute;
}

std::int64_t sleepMinutesBetween(Stage stage, const OgState& og, Timestamp from, Timestamp to) {
    const auto window = sleepWindowFor(stage);
    if (!window || to <= from) return 0;
    const std::int64_t start = absoluteDeviceMinute(og, from, from);
    const std::int64_t end = absoluteDeviceMinute(og, to, from);
    return std::max<std::int64_t>(
        0, sleepMinutesBefore(*window, end) - sleepMinutesBefore(*window, start));
}

}  // namespace pomvee::sim
