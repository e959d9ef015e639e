#pragma once

// The pet record's fields one by one, in declared order, for rules that must
// judge every field. A structured binding names each field, so adding a field
// to the record stops these from compiling until it is named here, and then a
// rule's list of kinds (one entry per field) must grow with it.

#include <tuple>

#include "sim/pet.h"

namespace pomvee::sim {

template <typename PetRecord>
auto petFields(PetRecord& pet) {
    auto& [id, name, stage, mood, stats, bornAt, lastUpdatedAt, lastFedAt, lastCleanedAt,
           lastPlayedAt, lastTreatedAt, og] = pet;
    return std::tie(id, name, stage, mood, stats, bornAt, lastUpdatedAt, lastFedAt, lastCleanedAt,
                    lastPlayedAt, lastTreatedAt, og);
}

template <typename Og>
auto ogFields(Og& og) {
    auto& [hungerHearts, happyHearts, hungerHeartLastChangedAt, happyHeartLastChangedAt,
           disciplineMeter, weightLb, clockSetAt, unpausedAgeMs, pomYears, careMistakes,
           disciplineMisses, clockState, soundEnabled, isPaused, isSick, sicknessSeverity,
           sicknessStartedAt, poopCount, poopLastDroppedAt, lightsOff, attentionCall, death,
           careHistory, evolution] = og;
    return std::tie(hungerHearts, happyHearts, hungerHeartLastChangedAt, happyHeartLastChangedAt,
                    disciplineMeter, weightLb, clockSetAt, unpausedAgeMs, pomYears, careMistakes,
                    disciplineMisses, clockState, soundEnabled, isPaused, isSick, sicknessSeverity,
                    sicknessStartedAt, poopCount, poopLastDroppedAt, lightsOff, attentionCall,
                    death, careHistory, evolution);
}

template <typename History>
auto careHistoryFields(History& history) {
    auto& [sicknessCount, poopNeglectMinutes, lightsMistakes, mealsFed, candiesFed, gamesPlayed,
           weightSamples] = history;
    return std::tie(sicknessCount, poopNeglectMinutes, lightsMistakes, mealsFed, candiesFed,
                    gamesPlayed, weightSamples);
}

}  // namespace pomvee::sim
