/*
 * Checks what each care action, game result, clock setting, pause and naming does to a whole Pet.
 * An action first brings the pet up to its moment, then applies its own effect and refreshes the
 * mood; a standing clock or a dead pet blocks most of this. Most tests start from awakeChild and
 * act at kNow, the moment it was last updated, so no time passes and the differences come from the
 * action alone. Tests that need elapsed time pass a later moment.
 */
#include <gtest/gtest.h>

#include <limits>

#include "fixtures.h"
#include "sim/advance.h"
#include "sim/attention.h"
#include "sim/care_actions.h"
#include "sim/health.h"

namespace pomvee::sim {
namespace {

using namespace testing;

// An awake child at device 09:00 with nothing pending; actions happen at kNow.
constexpr Timestamp kNow = kT + kHour;
// The clock reads 08:00 when set at kT, so kNow is 09:00, the first minute outside a child's sleep
// window. An earlier kNow would put the child to sleep and could bring lights calls into these
// tests.
Pet awakeChild() {
    Pet pet = livingPet(Stage::Child, 30 * kHour, kT, kNow);
    pet.og.disciplineMeter = 50;
    return pet;
}

TEST(CareActions, RefusedWhileTheClockStandsOnlyLastUpdatedAtMoves) {
    for (ClockState state : {ClockState::Unset, ClockState::Paused}) {
        Pet pet = awakeChild();
        pet.og.clockState = state;
        pet.og.isPaused = state == ClockState::Paused;
        for (CareAction action :
             {CareAction::Meal, CareAction::Candy, CareAction::Game, CareAction::Toilet,
              CareAction::Rest, CareAction::Medicine, CareAction::Light, CareAction::Discipline}) {
            // The whole pet is compared, so a refused action may not age it, drain hearts or count
            // anything. Moving lastUpdatedAt keeps the standing time from being charged once the
            // clock runs again.
            Pet expected = pet;
            expected.lastUpdatedAt = kNow + kHour;
            EXPECT_EQ(applyPetAction(pet, action, kNow + kHour), expected)
                << toWord(action) << " while " << toWord(state);
        }
        // Sound is a device setting and works while the clock stands, which is why it is left out
        // of the list above.
        const Pet sound = applyPetAction(pet, CareAction::Sound, kNow + kHour);
        EXPECT_FALSE(sound.og.soundEnabled);
        EXPECT_EQ(sound.lastUpdatedAt, kNow + kHour);
        EXPECT_EQ(sound.og.unpausedAgeMs, pet.og.unpausedAgeMs);
    }
}

TEST(CareActions, NothingChangesADeadPetButTheName) {
    Pet pet = awakeChild();
    pet.stats.health = 0;
    const Pet dead = applyDeath(pet, kNow);
    // The loop relies on the CareAction values running from 0 without gaps and ending at
    // Discipline; an action added after it would go untested. Unlike a standing clock, death
    // freezes lastUpdatedAt too.
    for (int a = 0; a <= static_cast<int>(CareAction::Discipline); ++a) {
        EXPECT_EQ(applyPetAction(dead, static_cast<CareAction>(a), kNow + kHour), dead);
    }
    EXPECT_EQ(applyGameResult(dead, 5, kNow + kHour), dead);
    EXPECT_EQ(setDeviceClock(dead, kNow + kHour), dead);
    EXPECT_EQ(togglePetPause(dead, kNow + kHour), dead);
    const Pet renamed = startPetWithName(dead, "  Kiri ", kNow + kHour);
    EXPECT_EQ(renamed.name, "Kiri");
    Pet expected = dead;
    expected.name = "Kiri";
    EXPECT_EQ(renamed, expected);
}

TEST(CareActions, MealAtFullHeartsStillFeeds) {
    const Pet pet = applyPetAction(awakeChild(), CareAction::Meal, kNow);
    // Hearts stay at their cap of 4, but the meal still adds weight and a weight sample, lowers
    // cleanliness and is counted.
    EXPECT_EQ(pet.og.hungerHearts, 4);
    EXPECT_EQ(pet.og.weightLb, 6);
    EXPECT_EQ(pet.stats.cleanliness, 71);
    EXPECT_EQ(pet.og.careHistory.mealsFed, 1);
    EXPECT_EQ(pet.og.careHistory.weightSamples.back(), (WeightSample{kNow, 6}));
    EXPECT_EQ(pet.lastFedAt, kNow);
}

TEST(CareActions, CandyAtFullHappinessMakesThePetSick) {
    Pet start = awakeChild();
    start.og.attentionCall = {AttentionKind::Lights, kNow};
    // The hearts before the candy decide: at 4 it brings sickness of severity 1 and costs 8
    // health, while at 3, as below, it only fills the last heart. The new sickness call replaces
    // the lights call that was open.
    const Pet sick = applyPetAction(start, CareAction::Candy, kNow);
    EXPECT_TRUE(sick.og.isSick);
    EXPECT_EQ(sick.og.sicknessSeverity, 1);
    EXPECT_EQ(sick.og.attentionCall, (AttentionCall{AttentionKind::Sickness, kNow}));
    EXPECT_EQ(sick.stats.health, start.stats.health - 8);
    EXPECT_EQ(sick.og.weightLb, 7);
    EXPECT_EQ(sick.og.careHistory.candiesFed, 1);
    EXPECT_EQ(sick.og.careHistory.sicknessCount, 1);

    Pet three = awakeChild();
    three.og.happyHearts = 3;
    const Pet sweet = applyPetAction(three, CareAction::Candy, kNow);
    EXPECT_FALSE(sweet.og.isSick);
    EXPECT_EQ(sweet.og.happyHearts, 4);
    EXPECT_EQ(sweet.stats.happiness, 100);
    EXPECT_EQ(sweet.stats.health, three.stats.health);
    EXPECT_EQ(sweet.stats.cleanliness, three.stats.cleanliness - 4);
}

TEST(CareActions, ToiletClearsPoopAndItsCallAndCleansMoreWhenThereWasPoop) {
    Pet dirty = awakeChild();
    dirty.og.poopCount = 3;
    dirty.og.attentionCall = {AttentionKind::Poop, kNow};
    // A low start leaves room to see the full gain with poop present, 20 + 36 = 56.
    dirty.stats.cleanliness = 20;
    const Pet clean = applyPetAction(dirty, CareAction::Toilet, kNow);
    EXPECT_EQ(clean.og.poopCount, 0);
    EXPECT_EQ(clean.og.attentionCall, AttentionCall{});
    EXPECT_EQ(clean.stats.cleanliness, 56);
    EXPECT_EQ(clean.stats.health, dirty.stats.health + 5);
    EXPECT_EQ(applyPetAction(awakeChild(), CareAction::Toilet, kNow).stats.cleanliness, 88);
}

TEST(CareActions, MedicineHelpsAHealthyPetLittleAndTreatsASickOneByOneLevel) {
    const Pet dosed = applyPetAction(awakeChild(), CareAction::Medicine, kNow);
    EXPECT_EQ(dosed.stats.health, awakeChild().stats.health + 4);
    EXPECT_EQ(dosed.stats.energy, awakeChild().stats.energy - 4);
    Pet ill = awakeChild();
    ill.og.isSick = true;
    // Severity 2 is needed to show a single step: one dose leaves 1, so the pet is still sick.
    // Health rises by 14 here, against 4 for a healthy pet.
    ill.og.sicknessSeverity = 2;
    ill.stats.health = 50;
    const Pet better = applyPetAction(ill, CareAction::Medicine, kNow);
    EXPECT_EQ(better.og.sicknessSeverity, 1);
    EXPECT_TRUE(better.og.isSick);
    EXPECT_EQ(better.stats.health, 64);
}

TEST(CareActions, RestRaisesEnergy) {
    EXPECT_EQ(applyPetAction(awakeChild(), CareAction::Rest, kNow).stats.energy, 96);
}

TEST(CareActions, LightTogglesAndClosesTheLightsCall) {
    Pet dark = awakeChild();
    dark.og.attentionCall = {AttentionKind::Lights, kNow};
    const Pet off = applyPetAction(dark, CareAction::Light, kNow);
    EXPECT_TRUE(off.og.lightsOff);
    EXPECT_EQ(off.og.attentionCall, AttentionCall{});
    // Turning the light back on opens no new lights call, as the child is awake at this hour.
    const Pet on = applyPetAction(off, CareAction::Light, kNow);
    EXPECT_FALSE(on.og.lightsOff);
    EXPECT_EQ(on.og.attentionCall, AttentionCall{});
}

TEST(CareActions, DisciplineCountsOnlyForAnAnswerableCall) {
    Pet called = awakeChild();
    // A meter already at 100 shows that a rightly answered call cannot push it higher; the
    // discipline stat still gains 18 and no heart is lost.
    called.og.disciplineMeter = 100;
    called.og.attentionCall = {AttentionKind::Discipline, kNow};
    const Pet answered = applyPetAction(called, CareAction::Discipline, kNow);
    EXPECT_EQ(answered.og.attentionCall, AttentionCall{});
    EXPECT_EQ(answered.og.disciplineMeter, 100);
    EXPECT_EQ(answered.stats.discipline, called.stats.discipline + 18);
    EXPECT_EQ(answered.og.happyHearts, 4);

    // With no call open, the scolding costs one happy heart and leaves the meter at 50.
    const Pet scolded = applyPetAction(awakeChild(), CareAction::Discipline, kNow);
    EXPECT_EQ(scolded.og.happyHearts, 3);
    EXPECT_EQ(scolded.og.disciplineMeter, 50);

    // The discipline call is open, but an empty hunger heart is a real need, so scolding counts as
    // unfair: a happy heart goes and the call stays open.
    Pet hungry = called;
    hungry.og.hungerHearts = 0;
    const Pet unfair = applyPetAction(hungry, CareAction::Discipline, kNow);
    EXPECT_EQ(unfair.og.happyHearts, 3);
    EXPECT_EQ(unfair.og.attentionCall.kind, AttentionKind::Discipline);
}

TEST(GameResult, HeartsByCorrectGuessesAndTheCostOfEveryGame) {
    // Out-of-range input is tamed instead of refused: 7 and infinity earn the same 2 hearts as 5,
    // -1 and NaN earn none, and 2.5 earns as much as 3.
    const std::pair<double, int> cases[] = {
        {5, 2},
        {4, 1},
        {3, 1},
        {2, 0},
        {2.5, 1},
        {7, 2},
        {-1, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), 2},
    };
    for (const auto& [guesses, hearts] : cases) {
        Pet start = awakeChild();
        // Starting at 1 keeps the best result, 1 + 2 = 3, below the cap of 4, which would
        // otherwise hide part of the gain.
        start.og.happyHearts = 1;
        const Pet pet = applyGameResult(start, guesses, kNow);
        EXPECT_EQ(pet.og.happyHearts, 1 + hearts) << guesses;
        EXPECT_EQ(pet.og.weightLb, 4) << guesses;
        EXPECT_EQ(pet.stats.energy, start.stats.energy - 14);
        EXPECT_EQ(pet.stats.cleanliness, start.stats.cleanliness - 8);
        EXPECT_EQ(pet.stats.discipline, start.stats.discipline + 2);
        EXPECT_EQ(pet.og.careHistory.gamesPlayed, 1);
        EXPECT_EQ(pet.lastPlayedAt, kNow);
    }
    Pet light = awakeChild();
    // Weight does not fall below 1, even though a game costs weight.
    light.og.weightLb = 1;
    EXPECT_EQ(applyGameResult(light, 0, kNow).og.weightLb, 1);
    EXPECT_EQ(applyPetAction(awakeChild(), CareAction::Game, kNow),
              applyGameResult(awakeChild(), 0, kNow));
}

TEST(CareActions, AnEggWhoseClockRunsCanBeFed) {
    // Setting the clock is what makes the egg feedable; the stage itself does not block care.
    const Pet egg = setDeviceClock(createPet(kT), kT);
    Pet fed = applyPetAction(egg, CareAction::Meal, kT + kMinute);
    EXPECT_EQ(fed.stage, Stage::Egg);
    EXPECT_EQ(fed.og.weightLb, 6);
    EXPECT_EQ(fed.og.careHistory.mealsFed, 1);
    EXPECT_EQ(fed.mood, deriveMood(fed));
}

TEST(CareActions, UnknownKeyOnlyAdvancesAndRefreshesTheMood) {
    Pet pet = awakeChild();
    pet.mood = Mood::Angry;  // stale
    // An unknown word is not an error: the 30 seconds still pass, no stat changes, and the stale
    // mood is worked out anew.
    const Pet next = applyPetAction(pet, "dance", kNow + 30'000);
    EXPECT_EQ(next.og.unpausedAgeMs, pet.og.unpausedAgeMs + 30'000);
    EXPECT_EQ(next.mood, deriveMood(next));
    EXPECT_EQ(next.stats, pet.stats);
}

TEST(DeviceControls, SettingTheClockKeepsTheFirstSettingAndRestartsTimers) {
    Pet pet = createPet(kT);
    pet = setDeviceClock(pet, kT + kHour);
    EXPECT_EQ(pet.og.clockSetAt, kT + kHour);
    EXPECT_EQ(pet.og.clockState, ClockState::Running);
    pet.og.clockState = ClockState::Setting;
    pet.og.isPaused = true;
    pet = setDeviceClock(pet, kT + 2 * kHour);
    // The device time is counted from clockSetAt, so overwriting it here would throw the clock
    // back to 08:00. The heart and poop timers do restart, at the second setting.
    EXPECT_EQ(pet.og.clockSetAt, kT + kHour);
    EXPECT_FALSE(pet.og.isPaused);
    EXPECT_EQ(pet.og.hungerHeartLastChangedAt, kT + 2 * kHour);
    EXPECT_EQ(pet.og.poopLastDroppedAt, kT + 2 * kHour);
    EXPECT_EQ(pet.lastUpdatedAt, kT + 2 * kHour);
}

TEST(DeviceControls, PauseAndResumeRestartTheTimersAndSkipThePausedTime) {
    Pet pet = awakeChild();
    pet.og.hungerHeartLastChangedAt = kNow - 80 * kMinute;  // almost a heart lost
    // Pausing moves the hunger reference to the pause moment, so the 80 minutes already run are
    // dropped, not kept for later.
    const Pet paused = togglePetPause(pet, kNow + 20'000);
    EXPECT_EQ(paused.og.clockState, ClockState::Paused);
    EXPECT_TRUE(paused.og.isPaused);
    EXPECT_EQ(paused.og.hungerHeartLastChangedAt, kNow + 20'000);
    const Pet resumed = togglePetPause(paused, kNow + 40'000);
    EXPECT_EQ(resumed.og.clockState, ClockState::Running);
    EXPECT_EQ(resumed.og.hungerHearts, 4);
    // Of the 40 seconds since kNow only the 20 before the pause add to the age.
    EXPECT_EQ(resumed.og.unpausedAgeMs, pet.og.unpausedAgeMs + 20'000);

    Pet setting = awakeChild();
    setting.og.clockState = ClockState::Setting;
    EXPECT_EQ(togglePetPause(setting, kNow).og.clockState, ClockState::Paused);
    // Before the clock is first set there is nothing to pause, so the toggle only moves
    // lastUpdatedAt.
    const Pet egg = createPet(kT);
    Pet expected = egg;
    expected.lastUpdatedAt = kT + 5;
    EXPECT_EQ(togglePetPause(egg, kT + 5), expected);
}

TEST(Names, NormalisedToSixteenUtf16UnitsWithSingleSpaces) {
    // Spaces are collapsed and trimmed before the cut to 16 units, and the result is not trimmed
    // again, so 15 letters and a space keep that space. An emoji takes two units: after 14 letters
    // it fits, after 15 it does not. A literal is split before "b" because b is a hex digit and
    // would otherwise join the escape.
    const std::pair<std::string, std::string> cases[] = {
        {"  Kiri  ", "Kiri"},
        {"Big   Bo", "Big Bo"},
        {"\t\n \xC2\xA0\xE3\x80\x80", "Mochi"},  // tab, newline, no-break and ideographic spaces
        {"", "Mochi"},
        {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOP"},
        {"ABCDEFGHIJKLMNO PQ", "ABCDEFGHIJKLMNO "},  // the cut comes last
        {"a\xE2\x80\x83"
         "b",
         "a b"},                                     // em space inside
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},  // non-ASCII kept
        // 15 units, then an emoji of two units: dropped whole, not split.
        {"ABCDEFGHIJKLMNO\xF0\x9F\x90\xB1", "ABCDEFGHIJKLMNO"},
        {"ABCDEFGHIJKLMN\xF0\x9F\x90\xB1"
         "Z",
         "ABCDEFGHIJKLMN\xF0\x9F\x90\xB1"},
        {"x\xFFy", "x\xEF\xBF\xBDy"},  // a malformed byte becomes U+FFFD
    };
    for (const auto& [typed, stored] : cases) EXPECT_EQ(normalisePetName(typed), stored) << typed;

    // Naming a new pet also starts its clock at that moment, whereas a dead pet gets only the
    // name.
    const Pet started = startPetWithName(createPet(kT), "  Pip ", kT + 7);
    EXPECT_EQ(started.name, "Pip");
    EXPECT_EQ(started.og.clockState, ClockState::Running);
    EXPECT_EQ(started.og.clockSetAt, kT + 7);
}

TEST(GameOutcome, ThreeOrMoreCorrectGuessesWin) {
    // The array is indexed by the number of correct guesses, 0 to 5, so kGameRounds must not
    // exceed 5 unless entries are added.
    const GameOutcome expected[] = {GameOutcome::Loss, GameOutcome::Loss, GameOutcome::Loss,
                                    GameOutcome::Win,  GameOutcome::Win,  GameOutcome::Win};
    for (int guesses = 0; guesses <= kGameRounds; ++guesses) {
        EXPECT_EQ(outcomeForGuesses(guesses), expected[guesses]) << guesses << " correct guesses";
    }
}

}  // namespace
}  // namespace pomvee::sim
