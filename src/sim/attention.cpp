#include "sim/attention.h"

#include <algorithm>
#include <utility>

#include "sim/pet_facts.h"
#include "sim/rounding.h"

namespace pomvee::sim {
namespace {

bool isHeartCall(AttentionKind kind) {
    return kind == AttentionKind::Hunger || kind == AttentionKind::Happy;
}

bool isNeedCall(AttentionKind kind) {
    return kind == AttentionKind::Hunger || kind == AttentionKind::Happy ||
           kind == AttentionKind::Poop || kind == AttentionKind::Sickness ||
           kind == AttentionKind::Lights;
}

bool anyNeedHolds(const OgState& og) {
    return og.isSick || og.poopCount > 0 || og.hungerHearts == 0 || og.happyHearts == 0;
}

}  // namespace

bool isBabyEarlyPhase(std::int64_t unpausedAgeMs, Stage stage) {
    return stage == Stage::Baby && unpausedAgeMs <= kBabyEarlyPhaseEndMs;
}

HeartIntervals heartDrainIntervals(std::int64_t unpausedAgeMs, Stage stage) {
    if (isBabyEarlyPhase(unpausedAgeMs, stage)) {
        return {kEarlyHungerHeartIntervalMinutes, kEarlyHappyHeartIntervalMinutes};
    }
    return {kHungerHeartIntervalMinutes, kHappyHeartIntervalMinutes};
}

HeartTimerResult runHeartTimer(int value, Timestamp lastChangedAt, Timestamp now,
                               int intervalMinutes, std::int64_t excludedMinutes) {
    const std::int64_t interval = std::int64_t{intervalMinutes} * kMsPerMinute;
    const std::int64_t excluded = std::max<std::int64_t>(0, excludedMinutes) * kMsPerMinute;
    // Compared before subtracting, so no operand can overflow.
    const std::int64_t sinceChange = now - lastChangedAt;
    const std::int64_t running = sinceChange > excluded ? sinceChange - excluded : 0;
    const std::int64_t lost = running / interval;
    const std::int64_t remainder = running % interval;
    const int hearts = lost == 0 ? value : clampHearts(static_cast<double>(value) - lost);
    return {hearts, now - remainder};
}

OgState drainHearts(const Pet& pet, Timestamp now, Stage stage, std::int64_t excludedMinutes) {
    if (isDead(pet)) return pet.og;
    return drainHearts(pet.og, now, stage, excludedMinutes);
}

OgState drainHearts(OgState og, Timestamp now, Stage stage, std::int64_t excludedMinutes) {
    if (stage == Stage::Egg || !isClockRunning(og)) return og;
    const HeartIntervals intervals = heartDrainIntervals(og.unpausedAgeMs, stage);
    const auto hunger = runHeartTimer(og.hungerHearts, og.hungerHeartLastChangedAt, now,
                                      intervals.hunger, excludedMinutes);
    const auto happy = runHeartTimer(og.happyHearts, og.happyHeartLastChangedAt, now,
                                     intervals.happy, excludedMinutes);
    og.hungerHearts = hunger.value;
    og.hungerHeartLastChangedAt = hunger.changedAt;
    og.happyHearts = happy.value;
    og.happyHeartLastChangedAt = happy.changedAt;
    return updateHeartCall(std::move(og), now, stage);
}

AttentionKind heartCallKind(const OgState& og, Stage stage) {
    const int level = isBabyEarlyPhase(og.unpausedAgeMs, stage) ? 1 : 0;
    if (og.hungerHearts <= level) return AttentionKind::Hunger;
    if (og.happyHearts <= level) return AttentionKind::Happy;
    return AttentionKind::None;
}

OgState updateHeartCall(OgState og, Timestamp now, Stage stage) {
    const AttentionKind wanted = heartCallKind(og, stage);
    if (wanted == AttentionKind::None) {
        if (isHeartCall(og.attentionCall.kind)) og.attentionCall = AttentionCall{};
        return og;
    }
    if (og.attentionCall.kind == AttentionKind::None)
        return openAttentionCall(std::move(og), wanted, now);
    return og;
}

OgState changeHearts(OgState og, Timestamp now, HeartDeltas deltas) {
    const int hunger = clampHearts(og.hungerHearts + deltas.hungerDelta);
    const int happy = clampHearts(og.happyHearts + deltas.happyDelta);
    if (hunger != og.hungerHearts) og.hungerHeartLastChangedAt = now;
    if (happy != og.happyHearts) og.happyHeartLastChangedAt = now;
    og.hungerHearts = hunger;
    og.happyHearts = happy;
    const AttentionKind kept = releaseSatisfiedHeartCall(og.attentionCall.kind, hunger, happy);
    if (kept != og.attentionCall.kind) og.attentionCall = AttentionCall{kept, std::nullopt};
    return og;
}

AttentionKind releaseSatisfiedHeartCall(AttentionKind kind, int hungerHearts, int happyHearts) {
    if (kind == AttentionKind::Hunger && hungerHearts > 0) return AttentionKind::None;
    if (kind == AttentionKind::Happy && happyHearts > 0) return AttentionKind::None;
    return kind;
}

OgState updateAttention(AttentionUpdate update) {
    OgState og = expireAttentionCall(std::move(update.og), update.timestamp);
    if (og.attentionCall.kind != AttentionKind::None) return og;
    const AttentionKind need = needKind(og);
    if (need != AttentionKind::None) {
        return openAttentionCall(std::move(og), need, update.timestamp);
    }
    if (isDisciplineDue(update, og)) {
        return openAttentionCall(std::move(og), AttentionKind::Discipline, update.timestamp);
    }
    return og;
}

OgState expireAttentionCall(OgState og, Timestamp now) {
    const AttentionCall& call = og.attentionCall;
    if (call.kind == AttentionKind::None || !call.startedAt) return og;
    const std::int64_t since = now - *call.startedAt;
    if (since < std::int64_t{kCallExpiryMinutes} * kMsPerMinute) return og;
    if (call.kind == AttentionKind::Discipline) {
        og.disciplineMisses = addCapped(og.disciplineMisses, 1, kCounterCap);
    } else {
        og.careMistakes = addCapped(og.careMistakes, 1, kCounterCap);
    }
    og.attentionCall = AttentionCall{};
    return og;
}

AttentionKind needKind(const OgState& og) {
    if (og.isSick) return AttentionKind::Sickness;
    if (og.poopCount > 0) return AttentionKind::Poop;
    if (og.hungerHearts == 0) return AttentionKind::Hunger;
    if (og.happyHearts == 0) return AttentionKind::Happy;
    return AttentionKind::None;
}

bool hasNeed(const OgState& og) {
    return isNeedCall(og.attentionCall.kind) || anyNeedHolds(og);
}

int disciplineIntervalMinutes(int disciplineMeter) {
    return kDisciplineBaseIntervalMinutes +
           std::max(0, disciplineMeter / 25) * kDisciplineStepMinutes;
}

bool isDisciplineDue(const AttentionUpdate& update, const OgState& og) {
    if (update.stage == Stage::Egg || hasNeed(og) || og.disciplineMeter >= kDisciplineMeterMax) {
        return false;
    }
    const std::int64_t period =
        std::int64_t{disciplineIntervalMinutes(og.disciplineMeter)} * kMsPerMinute;
    const std::int64_t before = update.previousUnpausedAgeMs / period;
    const std::int64_t after = update.nextUnpausedAgeMs / period;
    return after > before && after > 0;
}

OgState openAttentionCall(OgState og, AttentionKind kind, Timestamp at) {
    og.attentionCall = AttentionCall{kind, at};
    return og;
}

OgState closeAttentionCall(OgState og, AttentionKind kind) {
    if (og.attentionCall.kind == kind) og.attentionCall = AttentionCall{};
    return og;
}

bool isDisciplineCallAnswerable(const OgState& og) {
    return og.attentionCall.kind == AttentionKind::Discipline && !anyNeedHolds(og);
}

OgState recordWeightSample(OgState og, Timestamp at) {
    auto& samples = og.careHistory.weightSamples;
    if (!samples.empty() && samples.back().weightLb == og.weightLb) return og;
    samples.push_back(WeightSample{at, og.weightLb});
    if (samples.size() > kWeightSamplesKept) {
        samples.erase(samples.begin(), samples.end() - kWeightSamplesKept);
    }
    return og;
}

OgState countMeal(OgState og, Timestamp at) {
    og.careHistory.mealsFed = addCapped(og.careHistory.mealsFed, 1, kCounterCap);
    return recordWeightSample(std::move(og), at);
}

OgState countCandy(OgState og, Timestamp at) {
    og.careHistory.candiesFed = addCapped(og.careHistory.candiesFed, 1, kCounterCap);
    return recordWeightSample(std::move(og), at);
}

OgState countGame(OgState og, Timestamp at) {
    og.careHistory.gamesPlayed = addCapped(og.careHistory.gamesPlayed, 1, kCounterCap);
    return recordWeightSample(std::move(og), at);
}

OgState countSicknessOnset(const OgState& before, OgState after) {
    if (!before.isSick && after.isSick) {
        after.careHistory.sicknessCount =
            addCapped(after.careHistory.sicknessCount, 1, kCounterCap);
    }
    return after;
}

OgState addPoopNeglect(OgState og, double minutes) {
    if (og.poopCount == 0 || !(minutes > 0)) return og;
    og.careHistory.poopNeglectMinutes =
        addCapped(og.careHistory.poopNeglectMinutes, roundHalfUp(minutes), kPoopNeglectCapMinutes);
    return og;
}

OgState addLightsMistakes(OgState og, std::int64_t count) {
    if (count <= 0) return og;
    og.careHistory.lightsMistakes =
        addCapped(og.careHistory.lightsMistakes, static_cast<double>(count), kCounterCap);
    return og;
}

}  // namespace pomvee::sim
