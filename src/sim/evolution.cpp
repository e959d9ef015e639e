#include "sim/evolution.h"

#include <algorithm>

#include "sim/attention.h"
#include "sim/rounding.h"

namespace pomvee::sim {
namespace {

constexpr int kOverweightPenaltyFromLb = 30;
constexpr std::int64_t kSecretWindowFromMs = 9 * kMsPerDay;
constexpr std::int64_t kSecretWindowToMs = 12 * kMsPerDay;

int greatestWeight(const OgState& og) {
    const auto& samples = og.careHistory.weightSamples;
    if (samples.empty()) return og.weightLb;
    return std::max_element(
               samples.begin(), samples.end(),
               [](const WeightSample& a, const WeightSample& b) { return a.weightLb < b.weightLb; })
        ->weightLb;
}

CharacterForm childForm(int score) {
    return score >= 65 ? CharacterForm::Bud : CharacterForm::Pebble;
}

CharacterForm teenForm(int score) {
    if (score >= 85) return CharacterForm::Spark;
    if (score >= 55) return CharacterForm::Leaflet;
    return CharacterForm::Mote;
}

CharacterForm newAdultForm(int score) {
    if (score >= 85) return CharacterForm::Guardian;
    if (score >= 65) return CharacterForm::Bloom;
    if (score >= 40) return CharacterForm::Drifter;
    return CharacterForm::Rascal;
}

}  // namespace

std::string_view toWord(CareRating value) {
    switch (value) {
        case CareRating::Excellent:
            return "excellent";
        case CareRating::Good:
            return "good";
        case CareRating::Rough:
            return "rough";
        case CareRating::Poor:
            return "poor";
    }
    return {};
}

CareSummary evaluateCare(const OgState& og) {
    const CareHistory& h = og.careHistory;
    const std::int64_t gameSnackBalance = std::int64_t{h.gamesPlayed} - h.candiesFed;
    const std::int64_t penalty = 8LL * og.careMistakes + 6LL * og.disciplineMisses +
                                 10LL * h.sicknessCount + 5LL * h.lightsMistakes +
                                 4LL * (h.poopNeglectMinutes / 90) +
                                 2LL * std::max(0, greatestWeight(og) - kOverweightPenaltyFromLb) +
                                 3LL * std::max<std::int64_t>(0, -gameSnackBalance);
    const auto bonus = static_cast<std::int64_t>(floorOf(og.disciplineMeter / 5.0));
    const int score = static_cast<int>(std::clamp<std::int64_t>(100 - penalty + bonus, 0, 100));
    return {score, careRating(score)};
}

CareRating careRating(int score) {
    if (score >= 85) return CareRating::Excellent;
    if (score >= 65) return CareRating::Good;
    if (score >= 40) return CareRating::Rough;
    return CareRating::Poor;
}

Stage stageForAge(std::int64_t ageMs) {
    if (ageMs >= kElderFromMs) return Stage::Elder;
    if (ageMs >= kAdultFromMs) return Stage::Adult;
    if (ageMs >= kTeenFromMs) return Stage::Teen;
    if (ageMs >= kChildFromMs) return Stage::Child;
    if (ageMs >= kBabyFromMs) return Stage::Baby;
    return Stage::Egg;
}

bool secretFormReady(const OgState& og, const PetStats& stats) {
    return og.unpausedAgeMs >= kSecretWindowFromMs && og.unpausedAgeMs <= kSecretWindowToMs &&
           og.evolution.adultForm == CharacterForm::Rascal &&
           og.disciplineMeter >= kDisciplineMeterMax && og.hungerHearts >= kMaxHearts &&
           og.happyHearts >= kMaxHearts && og.poopCount == 0 && !og.isSick &&
           og.careHistory.lightsMistakes == 0 && og.careHistory.poopNeglectMinutes <= 15 &&
           stats.cleanliness >= 95 && stats.health >= 95 && stats.happiness >= 95;
}

CharacterForm chooseForm(const OgState& og, const PetStats& stats, Stage stage) {
    switch (stage) {
        case Stage::Egg:
            return CharacterForm::Egg;
        case Stage::Baby:
            return CharacterForm::Sprout;
        case Stage::Child:
            return childForm(evaluateCare(og).score);
        case Stage::Teen:
            return teenForm(evaluateCare(og).score);
        case Stage::Adult:
            if (secretFormReady(og, stats)) return CharacterForm::Starborn;
            if (og.evolution.adultForm) return *og.evolution.adultForm;
            return newAdultForm(evaluateCare(og).score);
        case Stage::Elder:
            return og.evolution.adultForm == CharacterForm::Starborn ? CharacterForm::Starborn
                                                                     : CharacterForm::Sage;
    }
    return CharacterForm::Egg;
}

EvolutionState updateEvolution(const OgState& og, const PetStats& stats, Stage stage,
                               Timestamp now) {
    const CharacterForm form = chooseForm(og, stats, stage);
    EvolutionState evolution = og.evolution;
    if (form == evolution.characterForm) return evolution;
    evolution.previousForm = evolution.characterForm;
    evolution.characterForm = form;
    if (stage == Stage::Adult) evolution.adultForm = form;
    evolution.lastEvolvedAt = now;
    evolution.evolutionAnimationStartedAt = now;
    return evolution;
}

}  // namespace pomvee::sim
