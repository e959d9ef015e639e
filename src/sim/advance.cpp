#include "sim/advance.h"

#include <algorithm>
#include <utility>

#include "sim/attention.h"
#include "sim/device_clock.h"
#include "sim/evolution.h"
#include "sim/health.h"
#include "sim/pet_facts.h"

namespace pomvee::sim {
namespace {

constexpr double kLightsOffSleepDriftWeight = 0.12;
constexpr double kLightsOffSleepSicknessWeight = 0.5;
constexpr double kCleanlinessLossPerMinute = 0.1;
constexpr double kCleanlinessLossPerPileMinute = 0.045;
constexpr double kEnergyGainAsleepPerMinute = 0.22;
constexpr double kEnergyLossAwakePerMinute = 0.06;
constexpr double kDisciplineLossPerMinute = 0.015;

// Dead, or with no health left: the advance only settles its death.
bool isDeadRecord(const Pet& pet) {
    return isDead(pet) || pet.stats.health <= 0;
}

// Both operands are non-negative.
std::int64_t addAge(std::int64_t age, std::int64_t elapsed) {
    return age > kMaxUnpausedAgeMs - elapsed ? kMaxUnpausedAgeMs : age + elapsed;
}

// The span's quantities that every later step reads.
struct Span {
    std::int64_t elapsedMs;
    double elapsedMinutes;
    std::int64_t lightsOffSleepMinutes;
    double driftMinutes;
    double sicknessMinutes;
};

Span measureSpan(const Pet& pet, Stage stage, Timestamp now) {
    Span span{};
    span.elapsedMs = now - pet.lastUpdatedAt;
    span.elapsedMinutes = static_cast<double>(span.elapsedMs) / kMsPerMinute;
    const std::int64_t sleep = sleepMinutesBetween(stage, pet.og, pet.lastUpdatedAt, now);
    span.lightsOffSleepMinutes = pet.og.lightsOff ? sleep : 0;
    const auto lightsOff = static_cast<double>(span.lightsOffSleepMinutes);
    span.driftMinutes = driftMinutes(span.elapsedMinutes, lightsOff);
    span.sicknessMinutes =
        std::max(0.0, span.elapsedMinutes - lightsOff * kLightsOffSleepSicknessWeight);
    return span;
}

PetStats driftMeters(const PetStats& start, const OgState& og, const Span& span, bool asleep) {
    RawStats raw = toRaw(start);
    raw.cleanliness -= span.driftMinutes *
                       (kCleanlinessLossPerMinute + kCleanlinessLossPerPileMinute * og.poopCount);
    raw.energy += asleep ? kEnergyGainAsleepPerMinute * span.elapsedMinutes
                         : -kEnergyLossAwakePerMinute * span.elapsedMinutes;
    raw.discipline -= kDisciplineLossPerMinute * span.elapsedMinutes;
    return syncHeartMeters(clampStats(raw), og);
}

}  // namespace

double driftMinutes(double elapsedMinutes, double lightsOffSleepMinutes) {
    return std::max(0.0, elapsedMinutes - lightsOffSleepMinutes * (1 - kLightsOffSleepDriftWeight));
}

OgState dropPoop(const Pet& pet, Timestamp now, std::int64_t lightsOffSleepMinutes) {
    return dropPoop(pet.og, pet.stage, now, lightsOffSleepMinutes);
}

OgState dropPoop(OgState og, Stage stage, Timestamp now, std::int64_t lightsOffSleepMinutes) {
    if (stage == Stage::Egg) return og;
    constexpr std::int64_t kInterval = std::int64_t{kPoopIntervalMinutes} * kMsPerMinute;
    const Timestamp effectiveNow = now - lightsOffSleepMinutes * kMsPerMinute;
    const std::int64_t since = std::max<std::int64_t>(0, effectiveNow - og.poopLastDroppedAt);
    const std::int64_t drops = since / kInterval;
    og.poopLastDroppedAt = now - since % kInterval;
    if (drops < 1) return og;
    og.poopCount = static_cast<int>(std::min<std::int64_t>(kPoopCap, og.poopCount + drops));
    og.happyHearts = static_cast<int>(std::max<std::int64_t>(0, og.happyHearts - drops));
    og.happyHeartLastChangedAt = now;
    if (og.attentionCall.kind == AttentionKind::None) {
        og = openAttentionCall(std::move(og), AttentionKind::Poop, now);
    }
    return og;
}

Pet advancePet(const Pet& pet, Timestamp now) {
    if (isDeadRecord(pet)) return applyDeath(pet, now);
    if (now <= pet.lastUpdatedAt) return pet;
    if (!isClockRunning(pet)) {
        Pet standing = pet;
        standing.lastUpdatedAt = now;
        return standing;
    }

    Pet next = pet;
    const std::int64_t previousAge = pet.og.unpausedAgeMs;
    const std::int64_t newAge = addAge(previousAge, now - pet.lastUpdatedAt);
    next.og.unpausedAgeMs = newAge;
    next.og.pomYears = static_cast<int>(std::min<std::int64_t>(kMaxPomYears, newAge / kMsPerDay));
    const Stage stage = stageForAge(newAge);
    next.stage = stage;
    const Span span = measureSpan(pet, stage, now);

    // Each step hands the device state on, so the advance allocates only `next`.
    const std::int64_t lightsOffSleep = span.lightsOffSleepMinutes;
    next.og = drainHearts(std::move(next.og), now, stage, lightsOffSleep);
    next.og = dropPoop(std::move(next.og), stage, now, lightsOffSleep);
    next.og = addPoopNeglect(std::move(next.og), span.driftMinutes);

    const bool asleep = isAsleep(stage, next.og, now);
    const bool lightsOnAsleep = asleep && !next.og.lightsOff;
    const LightsPenalty penalty =
        lightsOnAsleep ? lightsOnSleepPenalty(span.elapsedMinutes) : LightsPenalty{};
    next.og = applyLightsOnSleep(std::move(next.og), asleep, now, penalty.careMistakes);

    next.lastUpdatedAt = now;
    if (stage == Stage::Egg) {
        next.og.evolution = updateEvolution(next.og, pet.stats, stage, now);
        return next;
    }

    PetStats stats = driftMeters(pet.stats, next.og, span, asleep);
    // Nothing since the start of the span changes whether the pet is sick, so the
    // starting record serves as "before the onset".
    next.og = countSicknessOnset(pet.og, applySicknessOnset(std::move(next.og), stats, now));

    const double health = stats.health + careHealthDrift(stats, span.driftMinutes) +
                          poopHealthDrift(next.og.poopCount, span.driftMinutes) +
                          sicknessHealthDrift(next.og, span.sicknessMinutes) +
                          overweightHealthDrift(stage, next.og.weightLb, span.elapsedMinutes) +
                          penalty.healthDelta;
    stats.health = clampMeter(health);
    stats.happiness = clampMeter(stats.happiness + penalty.happinessDelta);
    next.stats = stats;

    next.og = updateAttention({std::move(next.og), stage, now, previousAge, newAge});
    next.og.evolution = updateEvolution(next.og, next.stats, stage, now);
    next.mood = deriveMood(next);
    return applyDeath(std::move(next), now);
}

}  // namespace pomvee::sim
