/*
 * Checks how real time maps to the pet's device clock, when each stage sleeps, and how many sleep
 * minutes lie in an interval. The clock reads 08:00, minute 480, at the moment it is set and then
 * runs at real speed, so results depend on the distance from clockSetAt. The last test compares
 * the sleep count with a slower day-by-day count written here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "fixtures.h"
#include "sim/device_clock.h"

namespace pomvee::sim {
namespace {

using namespace testing;

OgState clockSetAt(Timestamp t) {
    OgState og = createOgState(t);
    og.clockSetAt = t;
    og.clockState = ClockState::Running;
    return og;
}

TEST(DeviceClock, ReadsEightOClockAtSettingThenRunsAtRealSpeed) {
    const OgState og = clockSetAt(kT);
    EXPECT_EQ(deviceMinuteOfDay(og, kT), 480);
    // Half minutes are dropped: 480 + 90 = 570. Sixteen hours reach 1440, which wraps to 0, and
    // moments before the setting are held at 480.
    EXPECT_EQ(deviceMinuteOfDay(og, kT + 90 * kMinute + 30'000), 570);
    EXPECT_EQ(deviceMinuteOfDay(og, kT + 16 * kHour), 0);
    EXPECT_EQ(deviceMinuteOfDay(og, kT + 23 * kHour + 59 * kMinute), 479);
    EXPECT_EQ(deviceMinuteOfDay(og, kT - 1), 480);
    EXPECT_EQ(deviceMinuteOfDay(og, kT - 5 * kDay), 480);
    const OgState unset = createOgState(kT);
    EXPECT_EQ(deviceMinuteOfDay(unset, kT + 7 * kHour), 480);
}

TEST(DeviceClock, SleepWindowsIncludeSleepMinuteAndExcludeWakeMinute) {
    const OgState og = clockSetAt(kT);
    // The clock starts at minute 480, so an earlier minute is first reached on the next day: 479
    // becomes 1439 minutes after kT.
    auto atMinute = [](int m) { return kT + (m - 480 + (m < 480 ? 1440 : 0)) * kMinute; };
    struct Case {
        Stage stage;
        int minute;
        bool asleep;
    };
    const Case cases[] = {
        {Stage::Baby, 480, false},  {Stage::Baby, 1200, true},  {Stage::Baby, 479, true},
        {Stage::Child, 480, true},  {Stage::Child, 540, false}, {Stage::Adult, 1319, false},
        {Stage::Adult, 1320, true}, {Stage::Egg, 0, false},     {Stage::Elder, 599, true},
        {Stage::Teen, 1259, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isAsleep(c.stage, og, atMinute(c.minute)), c.asleep)
            << toWord(c.stage) << " at " << c.minute;
    }
}

TEST(DeviceClock, SleepMinutesPerDayAndAtTheEdgesOfTheWindow) {
    const OgState og = clockSetAt(kT);
    // A baby sleeps from minute 1200 to 480: 240 minutes before midnight plus 480 after it make
    // 720.
    const std::pair<Stage, int> perDay[] = {{Stage::Egg, 0},     {Stage::Baby, 720},
                                            {Stage::Child, 780}, {Stage::Teen, 720},
                                            {Stage::Adult, 600}, {Stage::Elder, 840}};
    for (const auto& [stage, minutes] : perDay) {
        EXPECT_EQ(sleepMinutesBetween(stage, og, kT, kT + kDay), minutes) << toWord(stage);
    }
    // Twelve hours after kT is minute 1200, where a baby's sleep begins: the hour from there
    // counts in full and the hour before it not at all. Empty and reversed intervals give 0.
    EXPECT_EQ(sleepMinutesBetween(Stage::Baby, og, kT + 12 * kHour, kT + 13 * kHour), 60);
    EXPECT_EQ(sleepMinutesBetween(Stage::Baby, og, kT + 11 * kHour, kT + 12 * kHour), 0);
    EXPECT_EQ(sleepMinutesBetween(Stage::Baby, og, kT + kHour, kT + kHour), 0);
    EXPECT_EQ(sleepMinutesBetween(Stage::Baby, og, kT + 2 * kDay, kT + kDay), 0);
    // Each end is floored on its own: 0.3 s across a minute start counts a minute.
    EXPECT_EQ(
        sleepMinutesBetween(Stage::Baby, og, kT + 12 * kHour + 59'900, kT + 12 * kHour + 60'200),
        1);
}

// The counting rule written out day by day, as the rules state it.
std::int64_t sleepMinutesDayByDay(Stage stage, const OgState& og, Timestamp from, Timestamp to) {
    const auto w = sleepWindowFor(stage);
    if (!w || to <= from) return 0;
    // Without a set clock the interval itself is taken to begin at 08:00.
    const Timestamp ref = og.clockSetAt.value_or(from);
    const std::int64_t start = 480 + std::max<std::int64_t>(0, from - ref) / kMinute;
    const std::int64_t end = 480 + std::max<std::int64_t>(0, to - ref) / kMinute;
    auto ov = [](std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t e) {
        return std::max<std::int64_t>(0, std::min(b, e) - std::max(a, c));
    };
    std::int64_t sum = 0;
    // The end's own day is included, because an interval may stop in the middle of it; if it stops
    // at midnight, that day adds 0.
    for (std::int64_t d = start / 1440; d <= end / 1440; ++d) {
        const std::int64_t base = d * 1440;
        // A window that crosses midnight is split into a morning and an evening part of the same
        // day. For a baby over kT to kT + 1 day, minutes 480 to 1920, day 0 gives 0 + 240 and day
        // 1 gives 480 + 0, together 720.
        if (w->sleepAtMinute < w->wakeAtMinute) {
            sum += ov(start, end, base + w->sleepAtMinute, base + w->wakeAtMinute);
        } else {
            sum += ov(start, end, base, base + w->wakeAtMinute) +
                   ov(start, end, base + w->sleepAtMinute, base + 1440);
        }
    }
    return std::max<std::int64_t>(0, sum);
}

TEST(DeviceClock, ConstantTimeCountEqualsDayByDayCountOverRandomIntervals) {
    // The fixed seed makes a failure repeatable.
    std::mt19937_64 rng(20261214);
    std::uniform_int_distribution<std::int64_t> offset(-3 * kDay, 400 * kDay);
    std::uniform_int_distribution<std::int64_t> shortSpan(0, 3 * kDay);
    std::bernoulli_distribution coin;
    for (int i = 0; i < 20000; ++i) {
        OgState og = createOgState(kT);
        // About half the runs leave the clock unset, and the offsets also place intervals before
        // the setting.
        if (coin(rng)) og.clockSetAt = kT + offset(rng) / 7;
        const Timestamp from = kT + offset(rng);
        // Half the ends lie within three days of the start, where window edges matter most; the
        // others are drawn freely and may come before it, which must count 0.
        const Timestamp to = coin(rng) ? from + shortSpan(rng) : kT + offset(rng);
        for (int s = 0; s <= static_cast<int>(Stage::Elder); ++s) {
            const auto stage = static_cast<Stage>(s);
            ASSERT_EQ(sleepMinutesBetween(stage, og, from, to),
                      sleepMinutesDayByDay(stage, og, from, to))
                << "stage " << toWord(stage) << " from " << from << " to " << to;
        }
    }
}

}  // namespace
}  // namespace pomvee::sim
