#pragma once

// Hearts and their timers, attention calls, and the care history counters.

#include "sim/pet.h"

namespace pomvee::sim {

inline constexpr int kHungerHeartIntervalMinutes = 90;
inline constexpr int kHappyHeartIntervalMinutes = 120;
inline constexpr int kEarlyHungerHeartIntervalMinutes = 15;
inline constexpr int kEarlyHappyHeartIntervalMinutes = 20;
inline constexpr std::int64_t kBabyEarlyPhaseEndMs = 3900000;
inline constexpr int kCallExpiryMinutes = 15;
inline constexpr int kDisciplineBaseIntervalMinutes = 180;
inline constexpr int kDisciplineStepMinutes = 60;
inline constexpr int kDisciplineMeterMax = 100;

struct HeartIntervals {
    int hunger;  // minutes per lost heart
    int happy;
};

struct HeartTimerResult {
    int value;
    Timestamp changedAt;
};

struct HeartDeltas {
    double hungerDelta = 0;
    double happyDelta = 0;
};

struct AttentionUpdate {
    OgState og;
    Stage stage;
    Timestamp timestamp;
    std::int64_t previousUnpausedAgeMs;
    std::int64_t nextUnpausedAgeMs;
};

bool isBabyEarlyPhase(std::int64_t unpausedAgeMs, Stage stage);
HeartIntervals heartDrainIntervals(std::int64_t unpausedAgeMs, Stage stage);
HeartTimerResult runHeartTimer(int value, Timestamp lastChangedAt, Timestamp now,
                               int intervalMinutes, std::int64_t excludedMinutes);
OgState drainHearts(const Pet& pet, Timestamp now, Stage stage, std::int64_t excludedMinutes = 0);
// The same on a living pet's record that the caller hands over, so the advance
// copies nothing; the advance settles a dead pet before it comes here.
OgState drainHearts(OgState og, Timestamp now, Stage stage, std::int64_t excludedMinutes);
AttentionKind heartCallKind(const OgState& og, Stage stage);
OgState updateHeartCall(OgState og, Timestamp now, Stage stage);
OgState changeHearts(OgState og, Timestamp now, HeartDeltas deltas);
AttentionKind releaseSatisfiedHeartCall(AttentionKind kind, int hungerHearts, int happyHearts);

OgState updateAttention(AttentionUpdate update);
OgState expireAttentionCall(OgState og, Timestamp now);
AttentionKind needKind(const OgState& og);
bool hasNeed(const OgState& og);
int disciplineIntervalMinutes(int disciplineMeter);
bool isDisciplineDue(const AttentionUpdate& update, const OgState& og);
OgState openAttentionCall(OgState og, AttentionKind kind, Timestamp at);
OgState closeAttentionCall(OgState og, AttentionKind kind);
bool isDisciplineCallAnswerable(const OgState& og);

OgState recordWeightSample(OgState og, Timestamp at);
OgState countMeal(OgState og, Timestamp at);
OgState countCandy(OgState og, Timestamp at);
OgState countGame(OgState og, Timestamp at);
OgState countSicknessOnset(const OgState& before, OgState after);
OgState addPoopNeglect(OgState og, double minutes);
OgState addLightsMistakes(OgState og, std::int64_t count);

}  // namespace pomvee::sim
