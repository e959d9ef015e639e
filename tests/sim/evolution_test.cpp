#include <gtest/gtest.h>

#include "fixtures.h"
#include "sim/evolution.h"

namespace pomvee::sim {
namespace {

using namespace testing;

TEST(CareScore, PenaltiesAndDisciplineBonus) {
    struct Case {
        const char* what;
        void (*damage)(OgState&);
        int score;
    };
    const Case cases[] = {
        {"new pet", [](OgState&) {}, 100},
        {"2 mistakes 1 miss",
         [](OgState& o) {
             o.careMistakes = 2;
             o.disciplineMisses = 1;
         },
         78},
        {"same with meter 100",
         [](OgState& o) {
             o.careMistakes = 2;
             o.disciplineMisses = 1;
             o.disciplineMeter = 100;
         },
         98},
        {"neglect 89", [](OgState& o) { o.careHistory.poopNeglectMinutes = 89; }, 100},
        {"neglect 90", [](OgState& o) { o.careHistory.poopNeglectMinutes = 90; }, 96},
        {"neglect 179", [](OgState& o) { o.careHistory.poopNeglectMinutes = 179; }, 96},
        {"neglect 180", [](OgState& o) { o.careHistory.poopNeglectMinutes = 180; }, 92},
        {"31 lb sample",
         [](OgState& o) {
             o.careHistory.weightSamples.push_back({kT, 31});
         },
         98},
        {"current weight alone does not count", [](OgState& o) { o.weightLb = 60; }, 100},
        {"3 candies 1 game",
         [](OgState& o) {
             o.careHistory.candiesFed = 3;
             o.careHistory.gamesPlayed = 1;
         },
         94},
        {"more games than candy", [](OgState& o) { o.careHistory.gamesPlayed = 9; }, 100},
        {"lights mistake",
         [](OgState& o) {
             o.careMistakes = 1;
             o.careHistory.lightsMistakes = 1;
         },
         87},
        {"floor at 0", [](OgState& o) { o.careMistakes = 999; }, 0},
        {"cap at 100", [](OgState& o) { o.disciplineMeter = 100; }, 100},
        {"sickness", [](OgState& o) { o.careHistory.sicknessCount = 2; }, 80},
    };
    for (const auto& c : cases) {
        OgState og = createOgState(kT);
        c.damage(og);
        EXPECT_EQ(evaluateCare(og).score, c.score) << c.what;
    }
}

TEST(CareScore, HeavySampleCountsOnlyWhileAmongTheNewestSixteen) {
    OgState og = createOgState(kT);
    og.careHistory.weightSamples = {{kT, 40}};
    EXPECT_EQ(evaluateCare(og).score, 80);
    og.careHistory.weightSamples.clear();
    EXPECT_EQ(evaluateCare(og).score, 100);  // an empty list uses the current weight
    og.weightLb = 40;
    EXPECT_EQ(evaluateCare(og).score, 80);
}

TEST(CareScore, RatingBoundaries) {
    const std::pair<int, CareRating> cases[] = {
        {85, CareRating::Excellent}, {84, CareRating::Good},  {65, CareRating::Good},
        {64, CareRating::Rough},     {40, CareRating::Rough}, {39, CareRating::Poor},
        {0, CareRating::Poor},
    };
    for (const auto& [score, rating] : cases) EXPECT_EQ(careRating(score), rating) << score;
}

TEST(Stages, FollowTheUnpausedAge) {
    const std::pair<std::int64_t, Stage> cases[] = {
        {-1, Stage::Egg},
        {5 * kMinute - 1, Stage::Egg},
        {5 * kMinute, Stage::Baby},
        {24 * kHour, Stage::Child},
        {72 * kHour, Stage::Teen},
        {168 * kHour, Stage::Adult},
        {504 * kHour - 1, Stage::Adult},
        {504 * kHour, Stage::Elder},
    };
    for (const auto& [age, stage] : cases) EXPECT_EQ(stageForAge(age), stage) << age;
}

OgState withScore(int score) {
    OgState og = createOgState(kT);
    // Unbalanced candy costs 3 points each; the discipline bonus gives back 1 per 5.
    const int penalty = 100 - score;
    og.careHistory.candiesFed = (penalty + 2) / 3;
    og.disciplineMeter = ((penalty + 2) / 3 * 3 - penalty) * 5;
    return og;
}

TEST(Forms, ChildAndTeenFollowTheScoreAtTheirThresholds) {
    const PetStats stats = newPetStats();
    const std::tuple<Stage, int, CharacterForm> cases[] = {
        {Stage::Child, 65, CharacterForm::Bud},      {Stage::Child, 64, CharacterForm::Pebble},
        {Stage::Teen, 85, CharacterForm::Spark},     {Stage::Teen, 84, CharacterForm::Leaflet},
        {Stage::Teen, 55, CharacterForm::Leaflet},   {Stage::Teen, 54, CharacterForm::Mote},
        {Stage::Adult, 85, CharacterForm::Guardian}, {Stage::Adult, 65, CharacterForm::Bloom},
        {Stage::Adult, 40, CharacterForm::Drifter},  {Stage::Adult, 39, CharacterForm::Rascal},
        {Stage::Egg, 0, CharacterForm::Egg},         {Stage::Baby, 0, CharacterForm::Sprout},
        {Stage::Elder, 100, CharacterForm::Sage},
    };
    for (const auto& [stage, score, form] : cases) {
        const OgState og = withScore(score);
        ASSERT_EQ(evaluateCare(og).score, score);
        EXPECT_EQ(chooseForm(og, stats, stage), form) << toWord(stage) << " " << score;
    }
}

OgState secretReady() {
    OgState og = createOgState(kT);
    og.unpausedAgeMs = 9 * kDay;
    og.evolution.characterForm = CharacterForm::Rascal;
    og.evolution.adultForm = CharacterForm::Rascal;
    og.disciplineMeter = 100;
    og.careHistory.poopNeglectMinutes = 15;
    return og;
}

TEST(Forms, HiddenFormNeedsEveryConditionInsideTheAgeWindow) {
    const PetStats stats{100, 100, 95, 95, 50, 50};
    EXPECT_TRUE(secretFormReady(secretReady(), stats));
    OgState og = secretReady();
    og.unpausedAgeMs = 12 * kDay;
    EXPECT_TRUE(secretFormReady(og, stats));
    og.unpausedAgeMs = 12 * kDay + 1;
    EXPECT_FALSE(secretFormReady(og, stats));

    const std::pair<const char*, void (*)(OgState&, PetStats&)> breaks[] = {
        {"not a rascal",
         [](OgState& o, PetStats&) { o.evolution.adultForm = CharacterForm::Bloom; }},
        {"meter 99", [](OgState& o, PetStats&) { o.disciplineMeter = 99; }},
        {"3 hunger hearts", [](OgState& o, PetStats&) { o.hungerHearts = 3; }},
        {"poop", [](OgState& o, PetStats&) { o.poopCount = 1; }},
        {"sick", [](OgState& o, PetStats&) { o.isSick = true; }},
        {"lights mistake", [](OgState& o, PetStats&) { o.careHistory.lightsMistakes = 1; }},
        {"16 neglect minutes",
         [](OgState& o, PetStats&) { o.careHistory.poopNeglectMinutes = 16; }},
        {"cleanliness 94", [](OgState&, PetStats& s) { s.cleanliness = 94; }},
        {"health 94", [](OgState&, PetStats& s) { s.health = 94; }},
        {"happiness 94", [](OgState&, PetStats& s) { s.happiness = 94; }},
    };
    for (const auto& [what, spoil] : breaks) {
        OgState o = secretReady();
        PetStats s = stats;
        spoil(o, s);
        EXPECT_FALSE(secretFormReady(o, s)) << what;
    }
}

TEST(Evolution, AdultFormIsFixedOnceAndOnlyARascalUpgrades) {
    const PetStats stats = newPetStats();
    OgState og = withScore(70);
    og.evolution.characterForm = CharacterForm::Leaflet;
    const EvolutionState adult = updateEvolution(og, stats, Stage::Adult, kT + 1);
    EXPECT_EQ(adult.characterForm, CharacterForm::Bloom);
    EXPECT_EQ(adult.adultForm, CharacterForm::Bloom);
    EXPECT_EQ(adult.previousForm, CharacterForm::Leaflet);
    EXPECT_EQ(adult.lastEvolvedAt, kT + 1);
    EXPECT_EQ(adult.evolutionAnimationStartedAt, kT + 1);

    og.evolution = adult;
    og.careMistakes = 999;                                               // score 0
    EXPECT_EQ(updateEvolution(og, stats, Stage::Adult, kT + 2), adult);  // unchanged, untouched

    const PetStats perfect{100, 100, 100, 100, 100, 100};
    const EvolutionState upgraded = updateEvolution(secretReady(), perfect, Stage::Adult, kT + 3);
    EXPECT_EQ(upgraded.characterForm, CharacterForm::Starborn);
    EXPECT_EQ(upgraded.adultForm, CharacterForm::Starborn);
    OgState elder = secretReady();
    elder.evolution = upgraded;
    EXPECT_EQ(chooseForm(elder, perfect, Stage::Elder), CharacterForm::Starborn);
}

}  // namespace
}  // namespace pomvee::sim
