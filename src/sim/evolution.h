#pragma once

// Care score and rating, life stages by age, and the choice of character form.

#include "sim/pet.h"

namespace pomvee::sim {

enum class CareRating { Excellent, Good, Rough, Poor };
std::string_view toWord(CareRating value);

struct CareSummary {
    int score;
    CareRating rating;
    bool operator==(const CareSummary&) const = default;
};

inline constexpr std::int64_t kBabyFromMs = 5 * kMsPerMinute;
inline constexpr std::int64_t kChildFromMs = 24 * 60 * kMsPerMinute;
inline constexpr std::int64_t kTeenFromMs = 72 * 60 * kMsPerMinute;
inline constexpr std::int64_t kAdultFromMs = 168 * 60 * kMsPerMinute;
inline constexpr std::int64_t kElderFromMs = 504 * 60 * kMsPerMinute;

CareSummary evaluateCare(const OgState& og);
CareRating careRating(int score);
Stage stageForAge(std::int64_t ageMs);
CharacterForm chooseForm(const OgState& og, const PetStats& stats, Stage stage);
bool secretFormReady(const OgState& og, const PetStats& stats);
EvolutionState updateEvolution(const OgState& og, const PetStats& stats, Stage stage,
                               Timestamp now);

}  // namespace pomvee::sim
