#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string_view>

#include "fixtures.h"
#include "sim/pet.h"
#include "sim/rounding.h"
#include "word_round_trip.h"

namespace pomvee::sim {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct ClampCase {
    const char* what;
    int (*clamp)(double);
    double input;
    int expected;
};

TEST(Clamps, RoundBeforeLimitingAndTreatNonFiniteAsLowEnd) {
    const ClampCase cases[] = {
        {"hearts 2.5", clampHearts, 2.5, 3},       {"hearts -0.5", clampHearts, -0.5, 0},
        {"hearts 7", clampHearts, 7, 4},           {"hearts nan", clampHearts, kNaN, 0},
        {"hearts -inf", clampHearts, -kInf, 0},    {"percent 3", heartsToPercent, 3, 75},
        {"percent 3.4", heartsToPercent, 3.4, 75}, {"percent 9", heartsToPercent, 9, 100},
        {"percent 1", heartsToPercent, 1, 25},     {"percent nan", heartsToPercent, kNaN, 0},
        {"weight 0", clampWeight, 0, 1},           {"weight 99.5", clampWeight, 99.5, 99},
        {"weight 1.5", clampWeight, 1.5, 2},       {"weight inf", clampWeight, kInf, 1},
        {"weight nan", clampWeight, kNaN, 1},      {"meter 100.4", clampMeter, 100.4, 100},
        {"meter 49.5", clampMeter, 49.5, 50},      {"meter -3", clampMeter, -3, 0},
        {"meter -2.5", clampMeter, -2.5, 0},       {"meter 1e300", clampMeter, 1e300, 100},
        {"severity 2.5", clampSeverity, 2.5, 3},   {"severity -1", clampSeverity, -1, 0},
        {"severity nan", clampSeverity, kNaN, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.clamp(c.input), c.expected) << c.what;
}

TEST(Clamps, HalvesRoundTowardPositiveInfinity) {
    EXPECT_EQ(roundHalfUp(2.5), 3);
    EXPECT_EQ(roundHalfUp(-2.5), -2);
    EXPECT_EQ(roundHalfUp(-0.5), 0);
    EXPECT_EQ(roundHalfUp(0.49999999999999994), 0);
    EXPECT_EQ(roundHalfUp(-1.5), -1);
}

TEST(Clamps, CountersSaturateAtTheirCap) {
    EXPECT_EQ(addCapped(998, 1, 999), 999);
    EXPECT_EQ(addCapped(999, 1, 999), 999);
    EXPECT_EQ(addCapped(5, 1e18, 999999), 999999);
    EXPECT_EQ(addCapped(5, kNaN, 999), 999);
}

TEST(CreatePet, NewEggHasDocumentedDefaults) {
    using testing::kT;
    const Pet pet = createPet(kT);
    EXPECT_EQ(pet.id, "pet-1700000000000");
    EXPECT_EQ(pet.name, "Mochi");
    EXPECT_EQ(pet.stage, Stage::Egg);
    EXPECT_EQ(pet.mood, Mood::Neutral);
    EXPECT_EQ(pet.stats, (PetStats{100, 100, 76, 86, 70, 35}));
    for (Timestamp t : {pet.bornAt, pet.lastUpdatedAt, pet.lastFedAt, pet.lastCleanedAt,
                        pet.lastPlayedAt, pet.lastTreatedAt}) {
        EXPECT_EQ(t, kT);
    }
    const OgState& og = pet.og;
    EXPECT_EQ(og.hungerHearts, 4);
    EXPECT_EQ(og.happyHearts, 4);
    EXPECT_EQ(pet.stats, syncHeartMeters(pet.stats, og));
    EXPECT_EQ(og.weightLb, 5);
    EXPECT_EQ(og.clockState, ClockState::Unset);
    EXPECT_FALSE(og.clockSetAt.has_value());
    EXPECT_TRUE(og.soundEnabled);
    EXPECT_EQ(og.poopLastDroppedAt, kT);
    EXPECT_EQ(og.attentionCall, AttentionCall{});
    EXPECT_EQ(og.death, DeathRecord{});
    ASSERT_EQ(og.careHistory.weightSamples.size(), 1u);
    EXPECT_EQ(og.careHistory.weightSamples[0], (WeightSample{kT, 5}));
    EXPECT_EQ(og.evolution.characterForm, CharacterForm::Egg);
    EXPECT_EQ(og.evolution.lastEvolvedAt, kT);
    EXPECT_FALSE(og.evolution.previousForm || og.evolution.adultForm ||
                 og.evolution.evolutionAnimationStartedAt);
    EXPECT_EQ(createPet(kT, "  Odd  ").name, "  Odd  ");  // not normalised here
}

using pomvee::testing::expectEveryValueRoundTrips;

TEST(Words, EveryEnumerationRoundTripsThroughItsStoredWord) {
    expectEveryValueRoundTrips(Stage::Elder, stageFromWord);
    expectEveryValueRoundTrips(Mood::Dead, moodFromWord);
    expectEveryValueRoundTrips(ClockState::Paused, clockStateFromWord);
    expectEveryValueRoundTrips(AttentionKind::Discipline, attentionKindFromWord);
    expectEveryValueRoundTrips(DeathCause::Unknown, deathCauseFromWord);
    expectEveryValueRoundTrips(CharacterForm::Sage, characterFormFromWord);
    expectEveryValueRoundTrips(CareAction::Discipline, careActionFromWord);
}

TEST(Words, StoredWordsAreExactAndCaseSensitive) {
    EXPECT_EQ(toWord(DeathCause::OldAge), "old-age");
    EXPECT_EQ(toWord(CharacterForm::Starborn), "starborn");
    EXPECT_EQ(stageFromWord("Egg"), std::nullopt);
    EXPECT_EQ(careActionFromWord(""), std::nullopt);
}

}  // namespace
}  // namespace pomvee::sim
