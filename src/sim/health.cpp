#include "sim/health.h"

#include <algorithm>
#include <utility>

#include "sim/attention.h"
#include "sim/device_clock.h"
#include "sim/evolution.h"
#include "sim/rounding.h"

namespace pomvee::sim {
namespace {

constexpr double kOverweightLossPerLbMinute = 0.015;
constexpr double kPoopLossPerPileMinute = 0.035;
constexpr double kSicknessLossPerLevelMinute = 0.045;
constexpr double kCareRecoveryPerMinute = 0.025;
constexpr double kLightsHealthLossPerMinute = 0.018;
constexpr double kLightsHappinessLossPerMinute = 0.025;
constexpr double kLightsMinutesPerMistake = 120;
constexpr std::int64_t kBaseLifespanDays = 18;

double shortfall(int value, int level) {
    return std::max(0, level - value);
}

}  // namespace

int healthyWeightLb(Stage stage) {
    switch (stage) {
        case Stage::Egg:
            return 5;
        case Stage::Baby:
            return 10;
        case Stage::Child:
            return 20;
        case Stage::Teen:
            return 30;
        case Stage::Adult:
            return 40;
        case Stage::Elder:
            return 35;
    }
    return 5;
}

int excessWeight(Stage stage, int weightLb) {
    return std::max(0, weightLb - healthyWeightLb(stage));
}

double overweightHealthDrift(Stage stage, int weightLb, double minutes) {
    const int excess = excessWeight(stage, weightLb);
    if (excess == 0) return 0;
    return -minutes * excess * kOverweightLossPerLbMinute;
}

namespace {

// Below `needBelow` a meter costs health by its shortfall times the rate per
// minute; when every meter is at or above `thrivingFrom`, health recovers.
struct MeterNeed {
    int PetStats::*meter;
    int needBelow;
    double lossPerPointMinute;
    int thrivingFrom;
};
constexpr MeterNeed kMeterNeeds[] = {
    {&PetStats::hunger, 28, 0.01, 62},
    {&PetStats::cleanliness, 28, 0.012, 62},
    {&PetStats::energy, 20, 0.006, 42},
    {&PetStats::happiness, 24, 0.006, 42},
};
constexpr int kFullHealth = 100;

}  // namespace

double careHealthDrift(const PetStats& stats, double minutes) {
    double need = 0;
    bool thriving = true;
    for (const MeterNeed& m : kMeterNeeds) {
        need += shortfall(stats.*m.meter, m.needBelow) * m.lossPerPointMinute;
        thriving = thriving && stats.*m.meter >= m.thrivingFrom;
    }
    if (need > 0) return -minutes * need;
    if (stats.health < kFullHealth && thriving) return minutes * kCareRecoveryPerMinute;
    return 0;
}

double poopHealthDrift(int poopCount, double minutes) {
    if (poopCount <= 0) return 0;
    return -minutes * poopCount * kPoopLossPerPileMinute;
}

double sicknessHealthDrift(const OgState& og, double minutes) {
    if (!og.isSick || og.sicknessSeverity <= 0) return 0;
    return -minutes * og.sicknessSeverity * kSicknessLossPerLevelMinute;
}

int sicknessSeverityFor(const PetStats& stats, const OgState& og) {
    if (stats.health <= 20) return 3;
    if (stats.health <= 38 || og.poopCount >= 4) return 2;
    if (stats.health <= 52 || og.poopCount >= 3) return 1;
    return 0;
}

OgState applySicknessOnset(OgState og, const PetStats& stats, Timestamp now) {
    const int severity = sicknessSeverityFor(stats, og);
    if (severity < 1) return og;
    return makeSick(std::move(og), severity, now);
}

OgState makeSick(OgState og, double severity, Timestamp now) {
    const int s = std::max(og.sicknessSeverity, clampSeverity(severity));
    if (s == 0) return og;
    og.isSick = true;
    og.sicknessSeverity = s;
    if (!og.sicknessStartedAt) og.sicknessStartedAt = now;
    const AttentionKind open = og.attentionCall.kind;
    if (open == AttentionKind::None || open == AttentionKind::Lights) {
        og.attentionCall = AttentionCall{AttentionKind::Sickness, now};
    }
    return og;
}

OgState treatSickness(OgState og) {
    if (!og.isSick) return og;
    const int s = clampSeverity(og.sicknessSeverity - 1);
    og.sicknessSeverity = s;
    og.isSick = s > 0;
    if (!og.isSick) {
        og.sicknessStartedAt.reset();
        og = closeAttentionCall(std::move(og), AttentionKind::Sickness);
    }
    return og;
}

LightsPenalty lightsOnSleepPenalty(double elapsedMinutes) {
    if (!(elapsedMinutes >= kLightsPenaltyFromMinutes)) return {};
    return LightsPenalty{
        .careMistakes =
            static_cast<std::int64_t>(floorOf(elapsedMinutes / kLightsMinutesPerMistake)),
        .healthDelta = -kLightsHealthLossPerMinute * elapsedMinutes,
        .happinessDelta = -kLightsHappinessLossPerMinute * elapsedMinutes,
    };
}

OgState applyLightsOnSleep(OgState og, bool asleep, Timestamp now, std::int64_t mistakes) {
    if (!asleep || og.lightsOff) return og;
    if (mistakes >= 1 && og.happyHearts > 0) {
        og.happyHearts -= 1;
        og.happyHeartLastChangedAt = now;
    }
    if (mistakes > 0) {
        og.careMistakes = addCapped(og.careMistakes, static_cast<double>(mistakes), kCounterCap);
    }
    if (og.attentionCall.kind == AttentionKind::None) {
        og = openAttentionCall(std::move(og), AttentionKind::Lights, now);
    }
    return addLightsMistakes(std::move(og), mistakes);
}

std::int64_t lifespanMs(const OgState& og) {
    const CareHistory& h = og.careHistory;
    const double scoreTerm = roundHalfUp((evaluateCare(og).score - 50) / 10.0);
    const std::int64_t losses = std::int64_t{og.careMistakes} + og.disciplineMisses / 2 +
                                h.sicknessCount + h.lightsMistakes + h.poopNeglectMinutes / 180;
    const std::int64_t days = kBaseLifespanDays + static_cast<std::int64_t>(scoreTerm) +
                              static_cast<std::int64_t>(floorOf(og.disciplineMeter / 25.0)) -
                              losses;
    return std::clamp(days, kMinLifespanDays, kMaxLifespanDays) * kMsPerDay;
}

std::optional<DeathCause> deathCause(const OgState& og, const PetStats& stats, Stage stage) {
    if (og.death.isDead) return og.death.cause.value_or(DeathCause::Unknown);
    if (og.unpausedAgeMs >= lifespanMs(og)) return DeathCause::OldAge;
    if (stats.health > 0) return std::nullopt;
    if (og.isSick || og.sicknessSeverity > 0) return DeathCause::Sickness;
    if (excessWeight(stage, og.weightLb) > 0) return DeathCause::Overweight;
    return DeathCause::Neglect;
}

Pet applyDeath(Pet pet, Timestamp now) {
    const auto cause = deathCause(pet.og, pet.stats, pet.stage);
    if (!cause) return pet;
    pet.mood = Mood::Dead;
    pet.stats.health = 0;
    pet.og.attentionCall = AttentionCall{};
    pet.og.death = DeathRecord{true, *cause, pet.og.death.diedAt.value_or(now)};
    return pet;
}

Mood deriveMood(const Pet& pet) {
    const PetStats& s = pet.stats;
    if (s.health <= 0) return Mood::Dead;
    if (pet.og.isSick || s.health < 35 || (s.cleanliness <= 5 && s.energy <= 10)) {
        return Mood::Sick;
    }
    if (isAsleep(pet.stage, pet.og, pet.lastUpdatedAt) || s.energy < 18) return Mood::Sleeping;
    if (s.hunger < 22 || s.cleanliness < 22) return Mood::Angry;
    if (s.happiness < 35) return Mood::Sad;
    if (s.happiness > 72 && s.hunger > 50 && s.cleanliness > 50 && s.health > 65) {
        return Mood::Happy;
    }
    return Mood::Neutral;
}

}  // namespace pomvee::sim
