/*
 * Moves pets forward in time and checks what they have become, from 30-second ticks to single
 * steps of hours, days or the largest timestamp there is. Each test builds a record with a known
 * age and last update, advances it to a chosen moment and compares the new record. Ticks and long
 * steps go through the same call, so the expected values pin down both that small steps add no
 * rounding drift and that long ones count sleep, missed care and death in one go.
 */
#include <gtest/gtest.h>

#include <limits>

#include "fixtures.h"
#include "sim/advance.h"
#include "sim/care_actions.h"
#include "sim/health.h"

namespace pomvee::sim {
namespace {

using namespace testing;

Pet freshEggWithClockSet() {
    // Setting the clock matters: a new pet's clock is unset, and advancing it would move
    // lastUpdatedAt and nothing else, so the egg would never hatch.
    return setDeviceClock(createPet(kT), kT);
}

TEST(Advance, NoTimeOrTimeBackwardsReturnsTheSameRecord) {
    // Last updated at kT + 1 h. The first call below therefore has no time to cover and the second
    // goes an hour back; neither may move lastUpdatedAt.
    const Pet pet = livingPet(Stage::Child, 30 * kHour, kT, kT + kHour);
    EXPECT_EQ(advancePet(pet, kT + kHour), pet);
    EXPECT_EQ(advancePet(pet, kT), pet);
}

TEST(Advance, AStoppedClockOnlyMovesLastUpdatedAt) {
    for (ClockState state : {ClockState::Unset, ClockState::Paused, ClockState::Setting}) {
        Pet pet = livingPet(Stage::Child, 30 * kHour, kT, kT);
        pet.og.clockState = state;
        // In the Setting state isPaused stays false, so this row shows that the clock state alone
        // stops time.
        pet.og.isPaused = state == ClockState::Paused;
        Pet expected = pet;
        expected.lastUpdatedAt = kT + 5 * kHour;
        EXPECT_EQ(advancePet(pet, kT + 5 * kHour), expected) << toWord(state);
    }
}

TEST(Advance, ADeadPetIsNotAgedAndAZeroHealthRecordIsMarkedDead) {
    Pet dead = livingPet(Stage::Child, 30 * kHour, kT, kT);
    dead.stats.health = 0;
    dead = applyDeath(dead, kT);
    // Checks the setup before relying on it: the next line would prove little if the pet were
    // still alive.
    ASSERT_EQ(dead.mood, Mood::Dead);
    EXPECT_EQ(advancePet(dead, kT + kDay), dead);

    // Health 0 without a death record, as if the pet had died unnoticed. The death is dated at the
    // moment of the call, while lastUpdatedAt and age stay put, so diedAt can be later than
    // lastUpdatedAt.
    Pet zero = livingPet(Stage::Child, 30 * kHour, kT, kT);
    zero.stats.health = 0;
    const Pet marked = advancePet(zero, kT + kDay);
    EXPECT_TRUE(marked.og.death.isDead);
    EXPECT_EQ(marked.og.death.diedAt, kT + kDay);
    EXPECT_EQ(marked.lastUpdatedAt, kT);
    EXPECT_EQ(marked.og.unpausedAgeMs, 30 * kHour);
}

TEST(Advance, EggHatchesAtTheFirstTickAtFiveMinutes) {
    Pet pet = freshEggWithClockSet();
    // Nine ticks, the last at 4 min 30 s. The stats checked afterwards must still be those of a
    // new pet, so an egg does not wear down while it waits.
    for (Timestamp t = kT + 30'000; t <= kT + 4 * kMinute + 30'000; t += 30'000) {
        pet = advancePet(pet, t);
    }
    EXPECT_EQ(pet.stage, Stage::Egg);
    EXPECT_EQ(pet.stats, newPetStats());
    EXPECT_EQ(pet.mood, Mood::Neutral);
    EXPECT_EQ(pet.og.evolution.characterForm, CharacterForm::Egg);

    // The tenth tick lands on five minutes exactly, so the hatching age itself already counts.
    pet = advancePet(pet, kT + 5 * kMinute);
    EXPECT_EQ(pet.stage, Stage::Baby);
    EXPECT_EQ(pet.og.evolution.characterForm, CharacterForm::Sprout);
    EXPECT_EQ(pet.og.evolution.previousForm, CharacterForm::Egg);
    EXPECT_EQ(pet.og.evolution.evolutionAnimationStartedAt, kT + 5 * kMinute);
    EXPECT_EQ(pet.mood, deriveMood(pet));
    EXPECT_EQ(pet.mood, Mood::Happy);
}

TEST(Advance, ThirtySecondTickOfAnAwakePetMovesNoMeter) {
    const Pet pet = livingPet(Stage::Child, 30 * kHour, kT, kT + kHour);
    const Pet next = advancePet(pet, kT + kHour + 30'000);
    EXPECT_EQ(next.stats, pet.stats);
    // The age takes in the full 30 seconds although no meter changes.
    EXPECT_EQ(next.og.unpausedAgeMs, 30 * kHour + 30'000);
    EXPECT_EQ(next.lastUpdatedAt, kT + kHour + 30'000);
}

TEST(Advance, EggLeftThreeHoursInOneStep) {
    // Hatching and three hours of decay happen within one step. The poop call is dated at the end
    // of the step, the whole step counts as neglect (3 * 60 = 180 minutes), and no care mistake is
    // charged yet.
    const Pet pet = advancePet(freshEggWithClockSet(), kT + 3 * kHour);
    EXPECT_EQ(pet.stage, Stage::Baby);
    EXPECT_EQ(pet.og.hungerHearts, 2);
    EXPECT_EQ(pet.og.happyHearts, 2);
    EXPECT_EQ(pet.og.poopCount, 1);
    EXPECT_EQ(pet.og.attentionCall, (AttentionCall{AttentionKind::Poop, kT + 3 * kHour}));
    EXPECT_EQ(pet.stats, (PetStats{.hunger = 50,
                                   .happiness = 50,
                                   .cleanliness = 50,
                                   .health = 80,
                                   .energy = 59,
                                   .discipline = 32}));
    EXPECT_EQ(pet.og.careHistory.poopNeglectMinutes, 180);
    EXPECT_EQ(pet.og.evolution.characterForm, CharacterForm::Sprout);
    EXPECT_EQ(pet.mood, Mood::Neutral);
    EXPECT_EQ(pet.og.disciplineMisses, 0);
    EXPECT_EQ(pet.og.careMistakes, 0);
    EXPECT_EQ(pet.og.unpausedAgeMs, 3 * kHour);
}

// A child whose clock was set at kT, looked at on the next device evening at
// 20:00, with full hearts, no poop and its timers at the start of the span.
Pet childAtBedtime(bool lightsOff) {
    const Timestamp bedtime = kT + 36 * kHour;  // 08:00 + 36 h = 20:00
    Pet pet = livingPet(Stage::Child, 30 * kHour, kT, bedtime);
    pet.stats = PetStats{100, 100, 80, 100, 40, 50};
    pet.og.lightsOff = lightsOff;
    pet.og.disciplineMeter = 100;  // keeps discipline calls out of the picture
    pet.og.evolution.characterForm = CharacterForm::Bud;
    return pet;
}

TEST(Advance, NineHoursAsleepWithTheLightOff) {
    const Pet start = childAtBedtime(true);
    const Timestamp end = start.lastUpdatedAt + 9 * kHour;
    const Pet pet = advancePet(start, end);
    EXPECT_EQ(pet.og.hungerHearts, 4);
    EXPECT_EQ(pet.og.happyHearts, 4);
    EXPECT_EQ(pet.og.poopCount, 0);
    // The timers move along with lights-off sleep, so on waking a full interval has to pass before
    // the next heart is lost or the next poop drops.
    EXPECT_EQ(pet.og.hungerHeartLastChangedAt, end);
    EXPECT_EQ(pet.og.happyHeartLastChangedAt, end);
    EXPECT_EQ(pet.og.poopLastDroppedAt, end);
    EXPECT_EQ(pet.stats.energy, 100);
    // The loss of 6.48 over 540 minutes is 0.012 a minute; 73.52 is then rounded to 74.
    EXPECT_EQ(pet.stats.cleanliness, 74);  // 80 - 6.48
    EXPECT_EQ(pet.og.attentionCall, AttentionCall{});
    EXPECT_EQ(pet.mood, Mood::Sleeping);
    EXPECT_FALSE(pet.og.death.isDead);
}

TEST(Advance, NineHoursAsleepWithTheLightOnKillsThePet) {
    const Pet start = childAtBedtime(false);
    const Timestamp end = start.lastUpdatedAt + 9 * kHour;
    const Pet pet = advancePet(start, end);
    EXPECT_EQ(pet.og.hungerHearts, 0);
    EXPECT_EQ(pet.og.happyHearts, 0);
    EXPECT_EQ(pet.og.poopCount, 3);
    // The same number appears as lightsMistakes below, so all four mistakes come from the light
    // left on.
    EXPECT_EQ(pet.og.careMistakes, 4);
    EXPECT_EQ(pet.og.careHistory.lightsMistakes, 4);
    EXPECT_EQ(pet.stats.cleanliness, 0);
    EXPECT_GE(pet.og.sicknessSeverity, 1);
    EXPECT_EQ(pet.og.careHistory.sicknessCount, 1);
    EXPECT_EQ(pet.stats.health, 0);
    EXPECT_EQ(pet.mood, Mood::Dead);
    EXPECT_EQ(pet.og.death, (DeathRecord{true, DeathCause::Sickness, end}));
    EXPECT_EQ(pet.og.attentionCall, AttentionCall{});
}

TEST(Advance, LightOnAtBedtimeOpensTheLightsCallWithoutPenaltyOnATick) {
    Pet start = childAtBedtime(false);
    const Pet pet = advancePet(start, start.lastUpdatedAt + 30'000);
    // The call starts at the tick that notices the light, not at bedtime.
    EXPECT_EQ(pet.og.attentionCall,
              (AttentionCall{AttentionKind::Lights, start.lastUpdatedAt + 30'000}));
    EXPECT_EQ(pet.og.careMistakes, 0);
    EXPECT_EQ(pet.og.happyHearts, 4);
}

TEST(Advance, SubMinuteSpanCountingAWholeSleepMinuteDriftsNothing) {
    Pet start = childAtBedtime(true);
    // The span runs from 59.9 s to 60.2 s after bedtime. It crosses a minute boundary, so one
    // whole sleep minute is counted although only 300 ms (0.005 minutes) passed. The drift must
    // come out as 0 and not negative.
    start.lastUpdatedAt += 59'900;
    const Pet pet = advancePet(start, start.lastUpdatedAt + 300);
    EXPECT_EQ(driftMinutes(0.005, 1), 0);
    EXPECT_EQ(pet.stats.cleanliness, start.stats.cleanliness);
    EXPECT_EQ(pet.stats.health, start.stats.health);
}

TEST(Advance, PoopAtTheCapStillCostsAHeartPerDrop) {
    Pet pet = livingPet(Stage::Child, 30 * kHour, kT, kT);
    pet.og.poopCount = 9;
    const Timestamp now = kT + 360 * kMinute;
    // 360 minutes hold two drops of 180 minutes each. Both cost a heart, 4 down to 2, even though
    // the count cannot rise above 9.
    const OgState og = dropPoop(pet, now, 0);
    EXPECT_EQ(og.poopCount, 9);
    EXPECT_EQ(og.happyHearts, 2);
    EXPECT_EQ(og.poopLastDroppedAt, now);
    EXPECT_EQ(og.happyHeartLastChangedAt, now);

    // Lights-off sleep pushes the next drop back.
    const OgState late = dropPoop(pet, kT + 200 * kMinute, 30);
    EXPECT_EQ(late.happyHearts, 4);
    EXPECT_EQ(late.poopLastDroppedAt, kT + 30 * kMinute);
    pet.stage = Stage::Egg;
    EXPECT_EQ(dropPoop(pet, now, 0), pet.og);
}

TEST(Advance, OldAgeEndsAHealthyLifeAndTheElderIsASage) {
    Pet pet = livingPet(Stage::Teen, 100 * kHour, kT, kT);
    pet.og.evolution.characterForm = CharacterForm::Spark;
    // 100 hours plus 30 days make about 34.2 days, hence 34 years at one per full day. The teen
    // passes adulthood within this one step, so no adult form is recorded.
    const Pet old = advancePet(pet, kT + 30 * kDay);
    EXPECT_EQ(old.stage, Stage::Elder);
    EXPECT_EQ(old.og.evolution.characterForm, CharacterForm::Sage);
    EXPECT_EQ(old.og.evolution.adultForm, std::nullopt);
    EXPECT_EQ(old.og.death.cause, DeathCause::OldAge);
    EXPECT_EQ(old.og.pomYears, 34);
}

TEST(Advance, HugeSpansStayFiniteAndDefined) {
    const Pet pet = livingPet(Stage::Child, 30 * kHour, kT, kT);
    // The age is held at 2^53 - 1 and the years at 99, the same upper limits that reading a save
    // applies.
    const Pet far = advancePet(pet, std::numeric_limits<Timestamp>::max());
    EXPECT_TRUE(far.og.death.isDead);
    EXPECT_EQ(far.og.pomYears, 99);
    EXPECT_EQ(far.og.unpausedAgeMs, kMaxUnpausedAgeMs);
}

}  // namespace
}  // namespace pomvee::sim
