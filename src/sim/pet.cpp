#include "sim/pet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "sim/rounding.h"
#include "sim/word_table.h"

namespace pomvee::sim {
namespace {

constexpr WordTable<Stage, 6> kStageWords{{{Stage::Egg, "egg"},
                                           {Stage::Baby, "baby"},
                                           {Stage::Child, "child"},
                                           {Stage::Teen, "teen"},
                                           {Stage::Adult, "adult"},
                                           {Stage::Elder, "elder"}}};
constexpr WordTable<Mood, 7> kMoodWords{{{Mood::Happy, "happy"},
                                         {Mood::Neutral, "neutral"},
                                         {Mood::Sad, "sad"},
                                         {Mood::Angry, "angry"},
                                         {Mood::Sick, "sick"},
                                         {Mood::Sleeping, "sleeping"},
                                         {Mood::Dead, "dead"}}};
constexpr WordTable<ClockState, 4> kClockWords{{{ClockState::Unset, "unset"},
                                                {ClockState::Running, "running"},
                                                {ClockState::Setting, "setting"},
                                                {ClockState::Paused, "paused"}}};
constexpr WordTable<AttentionKind, 7> kAttentionWords{{{AttentionKind::None, "none"},
                                                       {AttentionKind::Hunger, "hunger"},
                                                       {AttentionKind::Happy, "happy"},
                                                       {AttentionKind::Poop, "poop"},
                                                       {AttentionKind::Sickness, "sickness"},
                                                       {AttentionKind::Lights, "lights"},
                                                       {AttentionKind::Discipline, "discipline"}}};
constexpr WordTable<DeathCause, 5> kDeathWords{{{DeathCause::Neglect, "neglect"},
                                                {DeathCause::Sickness, "sickness"},
                                                {DeathCause::OldAge, "old-age"},
                                                {DeathCause::Overweight, "overweight"},
                                                {DeathCause::Unknown, "unknown"}}};
constexpr WordTable<CharacterForm, 13> kFormWords{{{CharacterForm::Egg, "egg"},
                                                   {CharacterForm::Sprout, "sprout"},
                                                   {CharacterForm::Bud, "bud"},
                                                   {CharacterForm::Pebble, "pebble"},
                                                   {CharacterForm::Spark, "spark"},
                                                   {CharacterForm::Leaflet, "leaflet"},
                                                   {CharacterForm::Mote, "mote"},
                                                   {CharacterForm::Guardian, "guardian"},
                                                   {CharacterForm::Bloom, "bloom"},
                                                   {CharacterForm::Drifter, "drifter"},
                                                   {CharacterForm::Rascal, "rascal"},
                                                   {CharacterForm::Starborn, "starborn"},
                                                   {CharacterForm::Sage, "sage"}}};
constexpr WordTable<CareAction, 9> kActionWords{{{CareAction::Meal, "meal"},
                                                 {CareAction::Candy, "candy"},
                                                 {CareAction::Game, "game"},
                                                 {CareAction::Toilet, "toilet"},
                                                 {CareAction::Rest, "rest"},
                                                 {CareAction::Medicine, "medicine"},
                                                 {CareAction::Light, "light"},
                                                 {CareAction::Sound, "sound"},
                                                 {CareAction::Discipline, "discipline"}}};

// Rounds, then limits; a value that is not finite gives `whenNotFinite`.
int roundAndLimit(double value, int low, int high, int whenNotFinite) {
    if (!std::isfinite(value)) return whenNotFinite;
    const double rounded = roundHalfUp(value);
    return static_cast<int>(
        std::clamp(rounded, static_cast<double>(low), static_cast<double>(high)));
}

}  // namespace

std::string_view toWord(Stage value) {
    return wordOf(kStageWords, value);
}
std::string_view toWord(Mood value) {
    return wordOf(kMoodWords, value);
}
std::string_view toWord(ClockState value) {
    return wordOf(kClockWords, value);
}
std::string_view toWord(AttentionKind value) {
    return wordOf(kAttentionWords, value);
}
std::string_view toWord(DeathCause value) {
    return wordOf(kDeathWords, value);
}
std::string_view toWord(CharacterForm value) {
    return wordOf(kFormWords, value);
}
std::string_view toWord(CareAction value) {
    return wordOf(kActionWords, value);
}

std::optional<Stage> stageFromWord(std::string_view w) {
    return valueOf(kStageWords, w);
}
std::optional<Mood> moodFromWord(std::string_view w) {
    return valueOf(kMoodWords, w);
}
std::optional<ClockState> clockStateFromWord(std::string_view w) {
    return valueOf(kClockWords, w);
}
std::optional<AttentionKind> attentionKindFromWord(std::string_view w) {
    return valueOf(kAttentionWords, w);
}
std::optional<DeathCause> deathCauseFromWord(std::string_view w) {
    return valueOf(kDeathWords, w);
}
std::optional<CharacterForm> characterFormFromWord(std::string_view w) {
    return valueOf(kFormWords, w);
}
std::optional<CareAction> careActionFromWord(std::string_view w) {
    return valueOf(kActionWords, w);
}

PetStats newPetStats() {
    return PetStats{.hunger = 100,
                    .happiness = 100,
                    .cleanliness = 76,
                    .health = 86,
                    .energy = 70,
                    .discipline = 35};
}

Pet createPet(Timestamp now, std::string name) {
    Pet pet;
    pet.id = "pet-" + std::to_string(now);
    pet.name = std::move(name);
    pet.stage = Stage::Egg;
    pet.mood = Mood::Neutral;
    pet.stats = newPetStats();
    pet.bornAt = pet.lastUpdatedAt = now;
    pet.lastFedAt = pet.lastCleanedAt = pet.lastPlayedAt = pet.lastTreatedAt = now;
    pet.og = createOgState(now);
    return pet;
}

OgState createOgState(Timestamp now) {
    OgState og;
    og.hungerHearts = kMaxHearts;
    og.happyHearts = kMaxHearts;
    og.hungerHeartLastChangedAt = now;
    og.happyHeartLastChangedAt = now;
    og.weightLb = kNewPetWeightLb;
    og.clockState = ClockState::Unset;
    og.soundEnabled = true;
    og.poopLastDroppedAt = now;
    og.careHistory = createCareHistory(now, kNewPetWeightLb);
    og.evolution = createEvolution(now);
    return og;
}

CareHistory createCareHistory(Timestamp now, int weightLb) {
    CareHistory history;
    history.weightSamples.push_back(WeightSample{now, weightLb});
    return history;
}

EvolutionState createEvolution(Timestamp now) {
    EvolutionState evolution;
    evolution.characterForm = CharacterForm::Egg;
    evolution.lastEvolvedAt = now;
    return evolution;
}

int clampHearts(double value) {
    return roundAndLimit(value, 0, kMaxHearts, 0);
}

int heartsToPercent(double hearts) {
    return static_cast<int>(roundHalfUp(clampHearts(hearts) / 4.0 * 100.0));
}

int clampWeight(double value) {
    return roundAndLimit(value, 1, 99, 1);
}

int addWeight(int weightLb, double delta) {
    return clampWeight(weightLb + delta);
}

int clampSeverity(double value) {
    return roundAndLimit(value, 0, 3, 0);
}

int clampMeter(double value) {
    return roundAndLimit(value, 0, 100, 0);
}

PetStats clampStats(const RawStats& s) {
    return PetStats{.hunger = clampMeter(s.hunger),
                    .happiness = clampMeter(s.happiness),
                    .cleanliness = clampMeter(s.cleanliness),
                    .health = clampMeter(s.health),
                    .energy = clampMeter(s.energy),
                    .discipline = clampMeter(s.discipline)};
}

RawStats toRaw(const PetStats& s) {
    return RawStats{.hunger = static_cast<double>(s.hunger),
                    .happiness = static_cast<double>(s.happiness),
                    .cleanliness = static_cast<double>(s.cleanliness),
                    .health = static_cast<double>(s.health),
                    .energy = static_cast<double>(s.energy),
                    .discipline = static_cast<double>(s.discipline)};
}

PetStats syncHeartMeters(PetStats stats, const OgState& og) {
    stats.hunger = heartsToPercent(og.hungerHearts);
    stats.happiness = heartsToPercent(og.happyHearts);
    return stats;
}

int addCapped(int counter, double amount, int cap) {
    const double sum = static_cast<double>(counter) + amount;
    if (!(sum < cap)) return cap;  // also catches not-a-number
    return static_cast<int>(std::max(0.0, sum));
}

}  // namespace pomvee::sim
