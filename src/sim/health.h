#pragma once

// Health terms, weight, sickness, lifespan, death and mood.

#include <optional>

#include "sim/pet.h"

namespace pomvee::sim {

struct LightsPenalty {
    std::int64_t careMistakes = 0;
    double healthDelta = 0;
    double happinessDelta = 0;
};

inline constexpr double kLightsPenaltyFromMinutes = 30;
inline constexpr std::int64_t kMinLifespanDays = 8;
inline constexpr std::int64_t kMaxLifespanDays = 28;

int healthyWeightLb(Stage stage);
int excessWeight(Stage stage, int weightLb);
double overweightHealthDrift(Stage stage, int weightLb, double minutes);
double careHealthDrift(const PetStats& stats, double minutes);
double poopHealthDrift(int poopCount, double minutes);
double sicknessHealthDrift(const OgState& og, double minutes);
int sicknessSeverityFor(const PetStats& stats, const OgState& og);
OgState applySicknessOnset(OgState og, const PetStats& stats, Timestamp now);
OgState makeSick(OgState og, double severity, Timestamp now);
OgState treatSickness(OgState og);
LightsPenalty lightsOnSleepPenalty(double elapsedMinutes);
OgState applyLightsOnSleep(OgState og, bool asleep, Timestamp now, std::int64_t mistakes);
std::int64_t lifespanMs(const OgState& og);
std::optional<DeathCause> deathCause(const OgState& og, const PetStats& stats, Stage stage);
Pet applyDeath(Pet pet, Timestamp now);
Mood deriveMood(const Pet& pet);

}  // namespace pomvee::sim
