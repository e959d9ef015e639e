#include "sim/care_actions.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "sim/advance.h"
#include "sim/attention.h"
#include "sim/health.h"
#include "sim/pet_facts.h"
#include "sim/rounding.h"
#include "sim/utf8.h"

namespace pomvee::sim {
namespace {

// Effect sizes of the care actions on the meters (0..100) and the weight.
constexpr int kMealWeightGainLb = 1;
constexpr int kMealCleanlinessCost = 5;
constexpr int kCandyWeightGainLb = 2;
constexpr int kCandyCleanlinessCost = 4;
constexpr int kCandyWhenFullHealthCost = 8;
constexpr int kToiletCleanlinessWithPoop = 36;
constexpr int kToiletCleanlinessWithoutPoop = 12;
constexpr int kToiletHealthWithPoop = 5;
constexpr int kRestEnergy = 26;
constexpr int kMedicineHealthWhenSick = 14;
constexpr int kMedicineHealthWhenWell = 4;
constexpr int kMedicineEnergyCost = 4;
constexpr int kDisciplineAnswerMeterGain = 25;
constexpr int kDisciplineAnswerGain = 18;
constexpr int kGameWeightLossLb = 1;
constexpr int kGameEnergyCost = 14;
constexpr int kGameCleanlinessCost = 8;
constexpr int kGameDisciplineGain = 2;

// ---- Names: UTF-8 in and out, measured in UTF-16 code units. ----

constexpr char32_t kReplacement = 0xFFFD;

// The Unicode White_Space property.
bool isWhiteSpace(char32_t cp) {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
           cp == 0x205F || cp == 0x3000;
}

std::size_t utf16Units(char32_t cp) {
    return cp >= 0x10000 ? 2 : 1;
}

// ---- Actions ----

bool acceptsCare(const Pet& pet) {
    return !isDead(pet) && isClockRunning(pet);
}

void restartTimers(OgState& og, Timestamp now) {
    og.hungerHeartLastChangedAt = now;
    og.happyHeartLastChangedAt = now;
    og.poopLastDroppedAt = now;
}

Pet finishAction(Pet pet, RawStats stats, Timestamp now) {
    pet.stats = syncHeartMeters(clampStats(stats), pet.og);
    pet.mood = deriveMood(pet);
    return applyDeath(pet, now);
}

int heartsForGuesses(int guesses) {
    if (guesses >= kGuessesForTwoHearts) return 2;
    if (outcomeForGuesses(guesses) == GameOutcome::Win) return 1;
    return 0;
}

void applyEffects(Pet& pet, RawStats& s, CareAction action, Timestamp now) {
    OgState& og = pet.og;
    switch (action) {
        case CareAction::Meal:
            og = changeHearts(std::move(og), now, {.hungerDelta = 1});
            og.weightLb = addWeight(og.weightLb, kMealWeightGainLb);
            s.cleanliness -= kMealCleanlinessCost;
            og = countMeal(std::move(og), now);
            pet.lastFedAt = now;
            break;
        case CareAction::Candy: {
            const OgState before = og;
            const bool wasFull = og.happyHearts >= kMaxHearts;
            og = changeHearts(std::move(og), now, {.happyDelta = 1});
            if (wasFull) og = countSicknessOnset(before, makeSick(std::move(og), 1, now));
            og.weightLb = addWeight(og.weightLb, kCandyWeightGainLb);
            s.cleanliness -= kCandyCleanlinessCost;
            if (wasFull) s.health -= kCandyWhenFullHealthCost;
            og = countCandy(std::move(og), now);
            pet.lastFedAt = now;
            break;
        }
        case CareAction::Toilet: {
            const bool hadPoop = og.poopCount > 0;
            og.poopCount = 0;
            og.poopLastDroppedAt = now;
            og = closeAttentionCall(std::move(og), AttentionKind::Poop);
            s.cleanliness += hadPoop ? kToiletCleanlinessWithPoop : kToiletCleanlinessWithoutPoop;
            if (hadPoop) s.health += kToiletHealthWithPoop;
            pet.lastCleanedAt = now;
            break;
        }
        case CareAction::Rest:
            s.energy += kRestEnergy;
            break;
        case CareAction::Medicine: {
            const bool wasSick = og.isSick;
            og = treatSickness(std::move(og));
            s.health += wasSick ? kMedicineHealthWhenSick : kMedicineHealthWhenWell;
            s.energy -= kMedicineEnergyCost;
            pet.lastTreatedAt = now;
            break;
        }
        case CareAction::Light:
            og.lightsOff = !og.lightsOff;
            if (og.lightsOff) og = closeAttentionCall(std::move(og), AttentionKind::Lights);
            break;
        case CareAction::Discipline:
            if (isDisciplineCallAnswerable(og)) {
                og = closeAttentionCall(std::move(og), AttentionKind::Discipline);
                og.disciplineMeter =
                    std::min(kDisciplineMeterMax, og.disciplineMeter + kDisciplineAnswerMeterGain);
                s.discipline += kDisciplineAnswerGain;
            } else {
                og = changeHearts(std::move(og), now, {.happyDelta = -1});
            }
            break;
        case CareAction::Game:
        case CareAction::Sound:
            break;  // handled before the effects table
    }
}

Pet applyCare(const Pet& pet, std::optional<CareAction> action, Timestamp now) {
    if (action == CareAction::Sound) {
        if (isDead(pet)) return pet;
        Pet toggled = pet;
        toggled.og.soundEnabled = !toggled.og.soundEnabled;
        toggled.lastUpdatedAt = now;
        return toggled;
    }
    const Pet advanced = advancePet(pet, now);
    if (!acceptsCare(advanced)) return advanced;
    if (action == CareAction::Game) return applyGameResult(advanced, 0, now);
    Pet next = advanced;
    next.lastUpdatedAt = now;
    RawStats stats = toRaw(next.stats);
    if (action) applyEffects(next, stats, *action, now);
    return finishAction(std::move(next), stats, now);
}

}  // namespace

Pet setDeviceClock(const Pet& pet, Timestamp now) {
    if (isDead(pet)) return pet;
    Pet next = pet;
    next.lastUpdatedAt = now;
    next.og.clockState = ClockState::Running;
    next.og.isPaused = false;
    if (!next.og.clockSetAt) next.og.clockSetAt = now;
    restartTimers(next.og, now);
    return next;
}

Pet startPetWithName(const Pet& pet, std::string_view name, Timestamp now) {
    Pet named = pet;
    named.name = normalisePetName(name);
    return setDeviceClock(named, now);
}

std::string normalisePetName(std::string_view text) {
    std::string out;
    std::size_t units = 0;
    bool pendingSpace = false;
    for (std::size_t at = 0; at < text.size();) {
        // Malformed bytes become U+FFFD, so any bytes at all make a name
        // that the save writer can store.
        const char32_t cp = decodeUtf8(text, at).value_or(kReplacement);
        if (isWhiteSpace(cp)) {
            pendingSpace = !out.empty();
            continue;
        }
        if (pendingSpace) {
            if (units + 1 > kMaxNameUnits) break;
            out += ' ';
            ++units;
            pendingSpace = false;
        }
        // A character that would not fit whole is dropped rather than split
        // into half a surrogate pair.
        if (units + utf16Units(cp) > kMaxNameUnits) break;
        appendUtf8(out, cp);
        units += utf16Units(cp);
    }
    return out.empty() ? std::string(kDefaultPetName) : out;
}

Pet togglePetPause(const Pet& pet, Timestamp now) {
    Pet next = advancePet(pet, now);
    if (isDead(next) || isClockUnset(next.og)) return next;
    const bool pausing = next.og.clockState != ClockState::Paused;
    next.lastUpdatedAt = now;
    next.og.clockState = pausing ? ClockState::Paused : ClockState::Running;
    next.og.isPaused = pausing;
    restartTimers(next.og, now);
    return next;
}

Pet applyGameResult(const Pet& pet, double correctGuesses, Timestamp now) {
    Pet next = advancePet(pet, now);
    if (!acceptsCare(next)) return next;
    const int guesses =
        std::isnan(correctGuesses)
            ? 0
            : static_cast<int>(std::clamp(roundHalfUp(correctGuesses), 0.0, double(kGameRounds)));
    next.og = changeHearts(next.og, now, {.happyDelta = double(heartsForGuesses(guesses))});
    next.og.weightLb = addWeight(next.og.weightLb, -kGameWeightLossLb);
    next.og = countGame(next.og, now);
    RawStats stats = toRaw(next.stats);
    stats.energy -= kGameEnergyCost;
    stats.cleanliness -= kGameCleanlinessCost;
    stats.discipline += kGameDisciplineGain;
    next.lastPlayedAt = now;
    next.lastUpdatedAt = now;
    return finishAction(std::move(next), stats, now);
}

Pet applyPetAction(const Pet& pet, CareAction action, Timestamp now) {
    return applyCare(pet, action, now);
}

Pet applyPetAction(const Pet& pet, std::string_view actionKey, Timestamp now) {
    return applyCare(pet, careActionFromWord(actionKey), now);
}

GameOutcome outcomeForGuesses(int correctGuesses) {
    return correctGuesses >= kGuessesToWin ? GameOutcome::Win : GameOutcome::Loss;
}

}  // namespace pomvee::sim
