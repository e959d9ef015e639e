/*
 * Checks how a pet's hearts empty over time, how an unmet need opens an attention call, and how
 * that call is closed, missed or reopened. Timers turn the time since a heart last changed into
 * lost hearts; a need or a due discipline moment then opens a call, and one left for fifteen
 * minutes is charged as a miss. The functions return a changed OgState, so a test can try several
 * inputs on one starting state.
 */
#include <gtest/gtest.h>

#include "fixtures.h"
#include "sim/attention.h"

namespace pomvee::sim {
namespace {

using namespace testing;

// The reference moment moves on by the used intervals plus the excluded time, and the remainder
// counts next time. 95 minutes at a 90-minute interval cost one heart and move it to minute 90,
// keeping 5. With 10 minutes excluded only 85 count: no heart goes and it moves by 10.
TEST(HeartTimer, CarriesTheServedPartOfAnIntervalIntoTheNextRun) {
    struct Case {
        const char* what;
        int value;
        Timestamp now;
        int interval;
        std::int64_t excluded;
        int hearts;
        Timestamp changedAt;
    };
    // The reference does not end up later than now: 45 excluded minutes out of 30 elapsed stop at
    // now, and a run before the reference pulls it back to now.
    const Case cases[] = {
        {"one heart lost", 4, kT + 95 * kMinute, 90, 0, 3, kT + 90 * kMinute},
        {"excluded minutes push the reference", 4, kT + 95 * kMinute, 90, 10, 4, kT + 10 * kMinute},
        {"empty hearts still move the reference", 0, kT + 200 * kMinute, 90, 0, 0,
         kT + 180 * kMinute},
        {"a run before the reference", 3, kT - 5 * kMinute, 90, 0, 3, kT - 5 * kMinute},
        {"exactly six hours", 4, kT + 6 * kHour, 90, 0, 0, kT + 6 * kHour},
        {"more excluded than elapsed", 2, kT + 30 * kMinute, 90, 45, 2, kT + 30 * kMinute},
        {"negative excluded counts as none", 4, kT + 95 * kMinute, 90, -30, 3, kT + 90 * kMinute},
    };
    for (const auto& c : cases) {
        const auto r = runHeartTimer(c.value, kT, c.now, c.interval, c.excluded);
        EXPECT_EQ(r.value, c.hearts) << c.what;
        EXPECT_EQ(r.changedAt, c.changedAt) << c.what;
    }
}

TEST(HeartDrain, EarlyBabyCallsAtOneHeartAndTheCallClosesAfterTheEarlyPhase) {
    Pet baby = livingPet(Stage::Baby, 10 * kMinute, kT, kT);
    baby.og.hungerHearts = 1;
    OgState og = drainHearts(baby, kT + kMinute, Stage::Baby);
    EXPECT_EQ(og.attentionCall, (AttentionCall{AttentionKind::Hunger, kT + kMinute}));

    baby.og = og;
    // 66 minutes is past the 65-minute early phase, so one remaining hunger heart is no longer a
    // need and the call closes. Two happy hearts open no other call.
    baby.og.unpausedAgeMs = 66 * kMinute;
    baby.og.happyHearts = 2;
    og = drainHearts(baby, kT + 2 * kMinute, Stage::Baby);
    EXPECT_EQ(og.attentionCall, AttentionCall{});
}

TEST(HeartDrain, EarlyPhaseIsJudgedByTheAgeAtTheEndOfTheSpan) {
    // 3'900'000 ms is exactly 65 minutes and still early; one millisecond more lengthens a baby's
    // hunger interval from 15 to 90 minutes.
    EXPECT_EQ(heartDrainIntervals(3'900'000, Stage::Baby).hunger, 15);
    EXPECT_EQ(heartDrainIntervals(3'900'001, Stage::Baby).hunger, 90);
    EXPECT_EQ(heartDrainIntervals(10 * kMinute, Stage::Child).happy, 120);
}

TEST(HeartDrain, DoesNothingForEggsDeadOrStoppedPets) {
    Pet pet = livingPet(Stage::Child, 30 * kHour, kT, kT);
    const Timestamp later = kT + 10 * kHour;
    EXPECT_EQ(drainHearts(pet, later, Stage::Egg), pet.og);
    Pet paused = pet;
    paused.og.clockState = ClockState::Paused;
    paused.og.isPaused = true;
    EXPECT_EQ(drainHearts(paused, later, Stage::Child), paused.og);
    Pet dead = pet;
    dead.og.death.isDead = true;
    EXPECT_EQ(drainHearts(dead, later, Stage::Child), dead.og);
    // The same ten hours empty a running child's hunger hearts, so the unchanged results above
    // come from the stage, pause and death checks, not from too short a span.
    EXPECT_EQ(drainHearts(pet, later, Stage::Child).hungerHearts, 0);
}

TEST(HeartCalls, ActionsReleaseOnlyASatisfiedHeartCall) {
    OgState og = createOgState(kT);
    og.hungerHearts = 0;
    og.attentionCall = {AttentionKind::Hunger, kT};
    const OgState fed = changeHearts(og, kT + kMinute, {.hungerDelta = 1});
    EXPECT_EQ(fed.hungerHearts, 1);
    EXPECT_EQ(fed.hungerHeartLastChangedAt, kT + kMinute);
    EXPECT_EQ(fed.happyHeartLastChangedAt, og.happyHeartLastChangedAt);
    EXPECT_EQ(fed.attentionCall, AttentionCall{});

    og.attentionCall = {AttentionKind::Poop, kT};
    EXPECT_EQ(changeHearts(og, kT, {.hungerDelta = 1}).attentionCall, og.attentionCall);
    // A full heart that cannot rise keeps its reference moment.
    OgState full = createOgState(kT);
    EXPECT_EQ(changeHearts(full, kT + kHour, {.hungerDelta = 1}).hungerHeartLastChangedAt, kT);
}

TEST(AttentionCalls, ExpireAfterFifteenWholeMinutesAndReopenWhileTheNeedLasts) {
    OgState og = createOgState(kT);
    og.hungerHearts = 0;
    og.attentionCall = {AttentionKind::Hunger, kT};
    // Minutes are floored before they meet the limit, so 14 min 59 s counts as 14 and charges
    // nothing.
    const OgState early = expireAttentionCall(og, kT + 14 * kMinute + 59'000);
    EXPECT_EQ(early.attentionCall.kind, AttentionKind::Hunger);
    EXPECT_EQ(early.careMistakes, 0);

    const Timestamp at = kT + 15 * kMinute;
    // The old call expires first and costs one care mistake; hunger is still at zero, so a new
    // call starts at the same moment. Equal ages keep discipline from falling due here.
    const OgState reopened = updateAttention({og, Stage::Child, at, 30 * kHour, 30 * kHour});
    EXPECT_EQ(reopened.attentionCall, (AttentionCall{AttentionKind::Hunger, at}));
    EXPECT_EQ(reopened.careMistakes, 1);

    og.attentionCall = {AttentionKind::Discipline, kT};
    const OgState missed = expireAttentionCall(og, at);
    EXPECT_EQ(missed.disciplineMisses, 1);
    EXPECT_EQ(missed.careMistakes, 0);

    og.careMistakes = 999;
    og.attentionCall = {AttentionKind::Poop, kT};
    EXPECT_EQ(expireAttentionCall(og, at).careMistakes, 999);
}

TEST(AttentionCalls, AnOpenCallBlocksLaterNeedsUntilItExpires) {
    OgState og = createOgState(kT);
    og.poopCount = 1;
    og.attentionCall = {AttentionKind::Poop, kT};
    og.isSick = true;
    og.sicknessSeverity = 1;
    // Sickness outranks poop in needKind, but rank only decides which call opens next. The running
    // poop call stays until it expires at fifteen minutes, then sickness takes the place although
    // the poop remains.
    const OgState kept = updateAttention({og, Stage::Child, kT + 5 * kMinute, 0, 0});
    EXPECT_EQ(kept.attentionCall.kind, AttentionKind::Poop);
    const OgState next = updateAttention({og, Stage::Child, kT + 15 * kMinute, 0, 0});
    EXPECT_EQ(next.attentionCall, (AttentionCall{AttentionKind::Sickness, kT + 15 * kMinute}));
}

// Needs pile up from lowest rank to highest without being cleared, so each check shows the new one
// outranking those before it.
TEST(AttentionCalls, NeedPriority) {
    OgState og = createOgState(kT);
    EXPECT_EQ(needKind(og), AttentionKind::None);
    og.happyHearts = 0;
    EXPECT_EQ(needKind(og), AttentionKind::Happy);
    og.hungerHearts = 0;
    EXPECT_EQ(needKind(og), AttentionKind::Hunger);
    og.poopCount = 2;
    EXPECT_EQ(needKind(og), AttentionKind::Poop);
    og.isSick = true;
    EXPECT_EQ(needKind(og), AttentionKind::Sickness);
}

TEST(DisciplineSchedule, FallsDueWhenTheAgeCrossesAMultipleOfTheInterval) {
    struct Case {
        const char* what;
        int meter;
        std::int64_t from;
        std::int64_t to;
        bool opens;
    };
    const Case cases[] = {
        {"2h59 to 3h", 0, 179 * kMinute, 180 * kMinute, true},
        {"3h to 3h00m30s", 0, 180 * kMinute, 180 * kMinute + 30'000, false},
        {"2h to 7h, one call", 0, 2 * kHour, 7 * kHour, true},
        {"meter 100 never", 100, 2 * kHour, 9 * kHour, false},
        {"meter 25 not at 3h", 25, 179 * kMinute, 181 * kMinute, false},
        {"meter 25 at 4h", 25, 239 * kMinute, 240 * kMinute, true},
        {"meter 99 at 6h", 99, 359 * kMinute, 360 * kMinute, true},
    };
    for (const auto& c : cases) {
        OgState og = createOgState(kT);
        og.disciplineMeter = c.meter;
        const OgState r = updateAttention({og, Stage::Child, kT, c.from, c.to});
        EXPECT_EQ(r.attentionCall.kind, c.opens ? AttentionKind::Discipline : AttentionKind::None)
            << c.what;
    }
    OgState hungry = createOgState(kT);
    hungry.hungerHearts = 0;
    EXPECT_FALSE(isDisciplineDue({hungry, Stage::Child, kT, 179 * kMinute, 180 * kMinute}, hungry));
    EXPECT_FALSE(
        isDisciplineDue({hungry, Stage::Egg, kT, 179 * kMinute, 180 * kMinute}, createOgState(kT)));
}

TEST(CareHistory, WeightSamplesKeepTheNewestSixteenChanges) {
    OgState og = createOgState(kT);
    // Twenty weights, 6 to 25, go in; the oldest four drop out, so the list starts at i = 4 with
    // weight 10.
    for (int i = 0; i < 20; ++i) {
        og.weightLb = 6 + i;
        og = recordWeightSample(og, kT + i);
    }
    const auto& samples = og.careHistory.weightSamples;
    ASSERT_EQ(samples.size(), 16u);
    EXPECT_EQ(samples.front(), (WeightSample{kT + 4, 10}));
    EXPECT_EQ(samples.back(), (WeightSample{kT + 19, 25}));
    // No change in weight adds no sample, even when counted.
    og = countMeal(og, kT + 100);
    EXPECT_EQ(og.careHistory.weightSamples.size(), 16u);
    EXPECT_EQ(og.careHistory.mealsFed, 1);
    og.careHistory.weightSamples.clear();
    // With no earlier sample to compare against, even an unchanged weight is recorded.
    EXPECT_EQ(recordWeightSample(og, kT).careHistory.weightSamples.size(), 1u);
}

TEST(CareHistory, PoopNeglectRoundsMinutesAndSaturates) {
    OgState og = createOgState(kT);
    EXPECT_EQ(addPoopNeglect(og, 30).careHistory.poopNeglectMinutes, 0);  // no poop
    og.poopCount = 1;
    // og itself keeps zero, so these calls do not add up: half a minute rounds up to 1, and 29.9
    // seconds rounds down to 0.
    EXPECT_EQ(addPoopNeglect(og, 0.5).careHistory.poopNeglectMinutes, 1);
    EXPECT_EQ(addPoopNeglect(og, 29.9 / 60).careHistory.poopNeglectMinutes, 0);
    EXPECT_EQ(addPoopNeglect(og, -4).careHistory.poopNeglectMinutes, 0);
    og.careHistory.poopNeglectMinutes = 999'990;
    EXPECT_EQ(addPoopNeglect(og, 1e9).careHistory.poopNeglectMinutes, 999'999);
    EXPECT_EQ(addLightsMistakes(og, 0).careHistory.lightsMistakes, 0);
    EXPECT_EQ(addLightsMistakes(og, 5000).careHistory.lightsMistakes, 999);
}

TEST(CareHistory, SicknessOnsetCountsOnlyFromHealthy) {
    OgState healthy = createOgState(kT);
    OgState sick = healthy;
    sick.isSick = true;
    EXPECT_EQ(countSicknessOnset(healthy, sick).careHistory.sicknessCount, 1);
    EXPECT_EQ(countSicknessOnset(sick, sick).careHistory.sicknessCount, 0);
}

}  // namespace
}  // namespace pomvee::sim
