#include <gtest/gtest.h>

#include "fixtures.h"
#include "sim/health.h"

namespace pomvee::sim {
namespace {

using namespace testing;

TEST(HealthTerms, CareTermLosesPerPointBelowItsLevelOrRecoversWhenThriving) {
    struct Case {
        const char* what;
        PetStats stats;
        double perMinute;
    };
    const Case cases[] = {
        {"starving and sad", {0, 0, 28, 80, 20, 0}, -0.424},
        {"hunger 25", {25, 100, 76, 80, 70, 0}, -0.03},
        {"thriving below full health", {75, 50, 62, 99, 42, 0}, 0.025},
        {"thriving at full health", {75, 50, 62, 100, 42, 0}, 0},
        {"energy 41 is not thriving", {75, 50, 62, 99, 41, 0}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(careHealthDrift(c.stats, 1), c.perMinute, 1e-12) << c.what;
        EXPECT_NEAR(careHealthDrift(c.stats, 10), 10 * c.perMinute, 1e-12) << c.what;
    }
}

TEST(HealthTerms, WeightPoopAndSickness) {
    EXPECT_NEAR(overweightHealthDrift(Stage::Adult, 45, 1), -0.075, 1e-12);
    EXPECT_EQ(overweightHealthDrift(Stage::Baby, 10, 100), 0);
    EXPECT_EQ(excessWeight(Stage::Elder, 40), 5);
    EXPECT_EQ(excessWeight(Stage::Child, 3), 0);
    EXPECT_NEAR(poopHealthDrift(2, 10), -0.7, 1e-12);
    OgState og = createOgState(kT);
    EXPECT_EQ(sicknessHealthDrift(og, 10), 0);
    og.isSick = true;
    og.sicknessSeverity = 3;
    EXPECT_NEAR(sicknessHealthDrift(og, 10), -1.35, 1e-12);
}

TEST(Sickness, OnsetSeverityFromHealthAndPoop) {
    const std::tuple<int, int, int> cases[] = {
        {52, 0, 1}, {53, 3, 1}, {53, 2, 0}, {38, 0, 2}, {39, 4, 2}, {20, 0, 3}, {21, 9, 2},
    };
    for (const auto& [health, poop, severity] : cases) {
        PetStats stats = newPetStats();
        stats.health = health;
        OgState og = createOgState(kT);
        og.poopCount = poop;
        EXPECT_EQ(sicknessSeverityFor(stats, og), severity) << health << "/" << poop;
    }
}

TEST(Sickness, MakeSickNeverLowersAndOnlyReplacesALightsCall) {
    OgState og = createOgState(kT);
    og.isSick = true;
    og.sicknessSeverity = 2;
    og.sicknessStartedAt = kT - kHour;
    const OgState kept = makeSick(og, 1, kT);
    EXPECT_EQ(kept.sicknessSeverity, 2);
    EXPECT_EQ(kept.sicknessStartedAt, kT - kHour);

    OgState pooped = createOgState(kT);
    pooped.attentionCall = {AttentionKind::Poop, kT - 1};
    const OgState sickPoop = makeSick(pooped, 1, kT);
    EXPECT_TRUE(sickPoop.isSick);
    EXPECT_EQ(sickPoop.sicknessStartedAt, kT);
    EXPECT_EQ(sickPoop.attentionCall, pooped.attentionCall);

    OgState dark = createOgState(kT);
    dark.attentionCall = {AttentionKind::Lights, kT - 1};
    EXPECT_EQ(makeSick(dark, 1, kT).attentionCall, (AttentionCall{AttentionKind::Sickness, kT}));
    EXPECT_EQ(makeSick(createOgState(kT), 0, kT), createOgState(kT));
}

TEST(Sickness, EachDoseTakesOneSeverityStep) {
    OgState og = createOgState(kT);
    og.isSick = true;
    og.sicknessSeverity = 3;
    og.sicknessStartedAt = kT;
    og.attentionCall = {AttentionKind::Sickness, kT};
    og = treatSickness(og);
    EXPECT_EQ(og.sicknessSeverity, 2);
    EXPECT_EQ(og.attentionCall.kind, AttentionKind::Sickness);
    og = treatSickness(treatSickness(og));
    EXPECT_FALSE(og.isSick);
    EXPECT_EQ(og.sicknessSeverity, 0);
    EXPECT_FALSE(og.sicknessStartedAt);
    EXPECT_EQ(og.attentionCall, AttentionCall{});
    EXPECT_EQ(treatSickness(og), og);
}

TEST(LightsOnSleep, PenaltyFromThirtyMinutesWithAMistakePerTwoHours) {
    struct Case {
        double minutes;
        std::int64_t mistakes;
        double health;
        double happiness;
    };
    const Case cases[] = {
        {29.9, 0, 0, 0},          {30, 0, -0.54, -0.75}, {120, 1, -2.16, -3},
        {239, 1, -4.302, -5.975}, {240, 2, -4.32, -6},
    };
    for (const auto& c : cases) {
        const LightsPenalty p = lightsOnSleepPenalty(c.minutes);
        EXPECT_EQ(p.careMistakes, c.mistakes) << c.minutes;
        EXPECT_NEAR(p.healthDelta, c.health, 1e-9) << c.minutes;
        EXPECT_NEAR(p.happinessDelta, c.happiness, 1e-9) << c.minutes;
    }
}

TEST(LightsOnSleep, TakesOneHeartHoweverManyMistakes) {
    const OgState og = createOgState(kT);
    const OgState callOnly = applyLightsOnSleep(og, true, kT + 1, 0);
    EXPECT_EQ(callOnly.attentionCall, (AttentionCall{AttentionKind::Lights, kT + 1}));
    EXPECT_EQ(callOnly.happyHearts, 4);
    EXPECT_EQ(callOnly.careMistakes, 0);

    const OgState punished = applyLightsOnSleep(og, true, kT + 1, 3);
    EXPECT_EQ(punished.happyHearts, 3);
    EXPECT_EQ(punished.happyHeartLastChangedAt, kT + 1);
    EXPECT_EQ(punished.careMistakes, 3);
    EXPECT_EQ(punished.careHistory.lightsMistakes, 3);

    OgState dark = og;
    dark.lightsOff = true;
    EXPECT_EQ(applyLightsOnSleep(dark, true, kT, 3), dark);
    EXPECT_EQ(applyLightsOnSleep(og, false, kT, 3), og);
}

TEST(Lifespan, LengthensWithCareAndDisciplineWithinEightToTwentyEightDays) {
    struct Case {
        const char* what;
        void (*set)(OgState&);
        std::int64_t days;
    };
    const Case cases[] = {
        {"new pet", [](OgState&) {}, 23},
        {"meter 100", [](OgState& o) { o.disciplineMeter = 100; }, 27},
        {"5 mistakes", [](OgState& o) { o.careMistakes = 5; }, 14},
        {"20 mistakes", [](OgState& o) { o.careMistakes = 20; }, 8},
        // Score 46 rounds to no change; nine misses cost floor(9 / 2) days.
        {"9 discipline misses", [](OgState& o) { o.disciplineMisses = 9; }, 14},
        {"score 55 gains a day", [](OgState& o) { o.careHistory.candiesFed = 15; }, 19},
        {"never above 28", [](OgState& o) { o.disciplineMeter = 400; }, 28},
    };
    for (const auto& c : cases) {
        OgState og = createOgState(kT);
        c.set(og);
        EXPECT_EQ(lifespanMs(og), c.days * kDay) << c.what;
    }
}

TEST(Death, CauseByFirstMatchingRule) {
    Pet pet = livingPet(Stage::Adult, 10 * kDay, kT, kT);
    pet.stats.health = 100;
    pet.og.unpausedAgeMs = 23 * kDay;
    EXPECT_EQ(deathCause(pet.og, pet.stats, pet.stage), DeathCause::OldAge);
    pet.og.unpausedAgeMs = 10 * kDay;
    EXPECT_EQ(deathCause(pet.og, pet.stats, pet.stage), std::nullopt);
    pet.stats.health = 0;
    pet.og.weightLb = 41;
    EXPECT_EQ(deathCause(pet.og, pet.stats, pet.stage), DeathCause::Overweight);
    pet.og.weightLb = 40;
    EXPECT_EQ(deathCause(pet.og, pet.stats, pet.stage), DeathCause::Neglect);
    pet.og.sicknessSeverity = 1;  // a severity alone is enough
    EXPECT_EQ(deathCause(pet.og, pet.stats, pet.stage), DeathCause::Sickness);
}

TEST(Death, ApplyDeathKeepsAStoredMomentAndFillsAMissingCause) {
    Pet pet = livingPet(Stage::Child, 30 * kHour, kT, kT);
    pet.og.attentionCall = {AttentionKind::Hunger, kT};
    pet.stats.health = 0;
    const Pet dead = applyDeath(pet, kT + 5);
    EXPECT_EQ(dead.mood, Mood::Dead);
    EXPECT_EQ(dead.og.death, (DeathRecord{true, DeathCause::Neglect, kT + 5}));
    EXPECT_EQ(dead.og.attentionCall, AttentionCall{});

    Pet stored = pet;
    stored.stats.health = 40;
    stored.og.death = DeathRecord{true, std::nullopt, kT - 9};
    const Pet again = applyDeath(stored, kT + 100);
    EXPECT_EQ(again.og.death, (DeathRecord{true, DeathCause::Unknown, kT - 9}));
    EXPECT_EQ(again.stats.health, 0);
    EXPECT_EQ(applyDeath(livingPet(Stage::Child, kDay, kT, kT), kT),
              livingPet(Stage::Child, kDay, kT, kT));
}

TEST(Mood, FirstMatchingRule) {
    // Awake: the clock was set at kT and the pet is looked at one hour later.
    // Each row changes the meters of this happy pet; the first rule that
    // matches names the mood, so a row also holds the later rules' conditions.
    Pet base = livingPet(Stage::Child, 30 * kHour, kT, kT + kHour);
    base.og.hungerHearts = base.og.happyHearts = 3;
    base.stats = syncHeartMeters(PetStats{0, 0, 51, 66, 50, 50}, base.og);
    const struct {
        const char* what;
        PetStats stats;
        Mood mood;
    } rows[] = {
        {"all meters fair", {75, 75, 51, 66, 50, 50}, Mood::Happy},
        {"health just below the happy line", {75, 75, 51, 65, 50, 50}, Mood::Neutral},
        {"tired", {75, 75, 51, 65, 17, 50}, Mood::Sleeping},
        {"starving", {0, 75, 51, 65, 50, 50}, Mood::Angry},
        {"unhappy", {75, 25, 51, 65, 50, 50}, Mood::Sad},
        {"filthy and exhausted beats sad and tired", {75, 25, 5, 65, 10, 50}, Mood::Sick},
        {"no health beats everything", {75, 25, 5, 0, 10, 50}, Mood::Dead},
    };
    ASSERT_EQ(base.stats, rows[0].stats);
    for (const auto& row : rows) {
        Pet pet = base;
        pet.stats = row.stats;
        EXPECT_EQ(deriveMood(pet), row.mood) << row.what;
    }

    Pet night = livingPet(Stage::Child, 30 * kHour, kT, kT + 13 * kHour);  // device 21:00
    EXPECT_EQ(deriveMood(night), Mood::Sleeping);
    Pet egg = createPet(kT);
    EXPECT_EQ(deriveMood(egg), Mood::Happy);
    egg.stats.energy = 17;
    EXPECT_EQ(deriveMood(egg), Mood::Sleeping);
}

}  // namespace
}  // namespace pomvee::sim
