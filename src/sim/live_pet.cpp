#include "sim/live_pet.h"

#include <utility>

#include "sim/advance.h"
#include "sim/device_clock.h"

namespace pomvee::sim {
namespace {

bool isAsleepNow(const Pet& pet) {
    return isAsleep(pet.stage, pet.og, pet.lastUpdatedAt);
}

}  // namespace

LivePet settledLivePet(Pet pet) {
    Pet current = pet;
    return LivePet{std::move(pet), std::move(current)};
}

bool changesDiscretely(const Pet& before, const Pet& after) {
    const OgState& a = before.og;
    const OgState& b = after.og;
    return a.hungerHearts != b.hungerHearts || a.happyHearts != b.happyHearts ||
           a.poopCount != b.poopCount || a.attentionCall != b.attentionCall ||
           a.isSick != b.isSick || a.sicknessSeverity != b.sicknessSeverity ||
           a.careMistakes != b.careMistakes || a.disciplineMisses != b.disciplineMisses ||
           a.careHistory.lightsMistakes != b.careHistory.lightsMistakes ||
           a.careHistory.sicknessCount != b.careHistory.sicknessCount ||
           before.stage != after.stage || a.evolution != b.evolution || a.death != b.death ||
           (before.mood == Mood::Dead) != (after.mood == Mood::Dead) ||
           // The energy a span gains or loses follows the state at its end, so
           // a span must not reach across falling asleep or waking.
           isAsleepNow(before) != isAsleepNow(after);
}

LivePet tickLivePet(const LivePet& live, Timestamp now) {
    if (now <= live.current.lastUpdatedAt) return live;
    Pet next = advancePet(live.settled, now);
    if (changesDiscretely(live.settled, next)) return settledLivePet(std::move(next));
    return LivePet{live.settled, std::move(next)};
}

LivePet changeLivePet(const LivePet& live, Timestamp now, const PetChange& change) {
    // The step to `now` comes first so that a change which does not advance
    // the pet itself (the sound switch, the clock) keeps the span's drift.
    return settledLivePet(change(tickLivePet(live, now).current, now));
}

}  // namespace pomvee::sim
