#include "ui/pages/death_summary.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sim/evolution.h"
#include "sim/health.h"
#include "ui/pages/status_format.h"

namespace pomvee::ui {
namespace {

using sim::DeathCause;

// A dead adult with every counter distinct, so that a fact showing the wrong
// field is caught.
sim::Pet deadPet(std::optional<DeathCause> cause) {
    sim::Pet pet = sim::createPet(1'000'000, "Pip");
    pet.stage = sim::Stage::Adult;
    pet.mood = sim::Mood::Dead;
    pet.stats = {11, 22, 33, 0, 44, 55};
    pet.og.weightLb = sim::healthyWeightLb(sim::Stage::Adult);
    pet.og.unpausedAgeMs = 12 * sim::kMsPerDay + 23 * 60 * sim::kMsPerMinute;
    pet.og.careMistakes = 7;
    pet.og.disciplineMisses = 3;
    pet.og.sicknessSeverity = 2;
    pet.og.poopCount = 4;
    pet.og.careHistory.mealsFed = 31;
    pet.og.careHistory.candiesFed = 12;
    pet.og.careHistory.gamesPlayed = 9;
    pet.og.careHistory.sicknessCount = 5;
    pet.og.careHistory.poopNeglectMinutes = 125;
    pet.og.careHistory.lightsMistakes = 6;
    pet.og.death = {true, cause, 2'000'000};
    return pet;
}

TEST(DeathSummary, CauseShownAndItsFacts) {
    const int healthy = sim::healthyWeightLb(sim::Stage::Adult);
    const std::string healthyText = std::to_string(healthy) + " lb";
    const std::string heavyText = std::to_string(healthy + 6) + " lb";
    const std::vector<CareFact> neglectFacts = {{"Hunger", "11%"},    {"Clean", "33%"},
                                                {"Energy", "44%"},    {"Happy", "22%"},
                                                {"Care misses", "7"}, {"Poop wait", "2h 5m"}};
    // Death sets the health to 0, which the report shows as it stands.
    const std::vector<CareFact> sicknessFacts = {{"Severity", "2/3"},    {"Sick events", "5"},
                                                 {"Poop piles", "4"},    {"Poop wait", "2h 5m"},
                                                 {"Final health", "0%"}, {"Care misses", "7"}};
    const std::vector<CareFact> overweightFacts = {{"Final weight", heavyText},
                                                   {"Healthy target", healthyText},
                                                   {"Over target", "+6 lb"},
                                                   {"Meals", "31"},
                                                   {"Candy", "12"},
                                                   {"Games", "9"}};
    struct Case {
        const char* name;
        std::optional<DeathCause> recorded;
        int extraWeight;
        DeathCause shown;
        std::vector<CareFact> facts;
    };
    const Case cases[] = {
        {"old age",
         DeathCause::OldAge,
         0,
         DeathCause::OldAge,
         {{"Age", "12d"},
          {"Care misses", "7"},
          {"Disc. misses", "3"},
          {"Sick events", "5"},
          {"Poop wait", "2h 5m"},
          {"Lights misses", "6"}}},
        {"sickness", DeathCause::Sickness, 0, DeathCause::Sickness, sicknessFacts},
        {"overweight", DeathCause::Overweight, 6, DeathCause::Overweight, overweightFacts},
        {"neglect at a healthy weight", DeathCause::Neglect, 0, DeathCause::Neglect, neglectFacts},
        {"neglect while overweight", DeathCause::Neglect, 6, DeathCause::Overweight,
         overweightFacts},
        // Only neglect is re-read through the weight: a sickness stays a sickness.
        {"sickness while overweight", DeathCause::Sickness, 6, DeathCause::Sickness, sicknessFacts},
        {"no cause recorded", std::nullopt, 0, DeathCause::Unknown, neglectFacts},
        {"unknown cause", DeathCause::Unknown, 6, DeathCause::Unknown, neglectFacts},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Pet pet = deadPet(c.recorded);
        pet.og.weightLb += c.extraWeight;
        const DeathSummary summary = summarizeDeath(pet);
        EXPECT_EQ(summary.cause, c.shown);
        EXPECT_EQ(summary.causeFacts, c.facts);
    }
}

TEST(DeathSummary, CareLogAndRatingAreTheSameForEveryCause) {
    const std::vector<CareFact> log = {{"Meals", "31"},        {"Candy", "12"},
                                       {"Games", "9"},         {"Care misses", "7"},
                                       {"Disc. misses", "3"},  {"Sick events", "5"},
                                       {"Poop wait", "2h 5m"}, {"Lights misses", "6"}};
    for (const auto cause : {DeathCause::OldAge, DeathCause::Sickness, DeathCause::Neglect}) {
        const sim::Pet pet = deadPet(cause);
        const DeathSummary summary = summarizeDeath(pet);
        EXPECT_EQ(summary.careFacts, log);
        const sim::CareSummary care = sim::evaluateCare(pet.og);
        EXPECT_EQ(summary.careRating, std::string(sim::toWord(care.rating)) + " " +
                                          std::to_string(care.score) + "/100");
    }
    // Perfect and dreadful records reach the two ends of the rating words.
    sim::Pet perfect = deadPet(DeathCause::OldAge);
    perfect.og.careMistakes = perfect.og.disciplineMisses = 0;
    perfect.og.careHistory.sicknessCount = perfect.og.careHistory.lightsMistakes = 0;
    perfect.og.careHistory.poopNeglectMinutes = 0;
    perfect.og.disciplineMeter = 100;
    EXPECT_EQ(summarizeDeath(perfect).careRating.rfind("excellent ", 0), 0u)
        << summarizeDeath(perfect).careRating;
    sim::Pet dreadful = deadPet(DeathCause::Neglect);
    dreadful.og.careMistakes = dreadful.og.disciplineMisses = 999;
    dreadful.og.careHistory.sicknessCount = dreadful.og.careHistory.lightsMistakes = 999;
    dreadful.og.careHistory.poopNeglectMinutes = 999999;
    EXPECT_EQ(summarizeDeath(dreadful).careRating, "poor 0/100");
}

TEST(StatusFormat, TextFormats) {
    struct Case {
        std::string got;
        std::string want;
    };
    const Case cases[] = {
        {countText(7), "7"},
        {percentText(63.5), "64%"},
        {percentText(63.49), "63%"},
        {percentText(0.4), "0%"},
        {percentText(100), "100%"},
        {heartsText(3), "3/4"},
        {heartsText(0), "0/4"},
        {weightText(12), "12 lb"},
        {waitText(0), "0m"},
        {waitText(45), "45m"},
        {waitText(59), "59m"},
        {waitText(60), "1h"},
        {waitText(61), "1h 1m"},
        {waitText(125), "2h 5m"},
        {waitText(1500), "25h"},
        {ageDaysText(12 * sim::kMsPerDay + 23 * 3'600'000), "12d"},
        {ageDaysText(sim::kMsPerDay - 1), "0d"},
        {formText(sim::CharacterForm::Starborn), "starborn"},
        {causeText(DeathCause::OldAge), "Old age"},
        {causeText(DeathCause::Overweight), "Excess weight"},
        {causeText(DeathCause::Sickness), "Sickness"},
        {causeText(DeathCause::Neglect), "Neglect"},
        {causeText(DeathCause::Unknown), "Unknown"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(StatusFormat, AgeSplitsIntoWholeDaysHoursAndMinutes) {
    constexpr std::int64_t kMinute = sim::kMsPerMinute;
    EXPECT_EQ(splitAge(sim::kMsPerDay + 2 * 60 * kMinute + 3 * kMinute + 59'999),
              (AgeParts{1, 2, 3}));
    EXPECT_EQ(splitAge(0), (AgeParts{0, 0, 0}));
    EXPECT_EQ(splitAge(-5 * kMinute), (AgeParts{0, 0, 0}));
    EXPECT_EQ(splitAge(30 * sim::kMsPerDay + 23 * 60 * kMinute + 59 * kMinute),
              (AgeParts{30, 23, 59}));
}

TEST(StatusFormat, FilledBoxesAndSegments) {
    struct Case {
        double value;
        int segments;
        int percent;
    };
    const Case meters[] = {{-5, 0, 0},    {0, 0, 0},      {0.4, 1, 0},   {0.5, 1, 1},  {20, 1, 20},
                           {20.5, 2, 21}, {99.5, 5, 100}, {100, 5, 100}, {140, 5, 100}};
    for (const Case& c : meters) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(filledMeterSegments(c.value), c.segments);
        EXPECT_EQ(meterPercent(c.value), c.percent);
    }
    const std::pair<int, int> discipline[] = {{0, 0},  {12, 0}, {13, 1}, {50, 2},
                                              {62, 2}, {63, 3}, {100, 4}};
    for (const auto& [meter, hearts] : discipline) {
        EXPECT_EQ(disciplineHearts(meter), hearts) << meter;
    }
    const std::pair<double, int> hearts[] = {{0, 0}, {1, 1}, {2.5, 3}, {4, 4}, {9, 4}, {-1, 0}};
    for (const auto& [value, filled] : hearts) EXPECT_EQ(filledHeartBoxes(value), filled) << value;
}

}  // namespace
}  // namespace pomvee::ui
