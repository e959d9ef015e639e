#include "sim/live_pet.h"

#include <cstddef>
#include <tuple>
#include <utility>

#include "sim/advance.h"
#include "sim/device_clock.h"
#include "sim/pet_facts.h"
#include "sim/record_fields.h"

namespace pomvee::sim {
namespace {

// Whether a field marked Event differs between the two field lists.
template <typename Fields, std::size_t N>
bool eventFieldsDiffer(const Fields& a, const Fields& b, const std::array<FieldChange, N>& kinds) {
    static_assert(std::tuple_size_v<Fields> == N, "one kind per field of the record");
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return ((kinds[I] == FieldChange::Event && std::get<I>(a) != std::get<I>(b)) || ...);
    }
    (std::make_index_sequence<N>{});
}

bool isAsleepNow(const Pet& pet) {
    return isAsleep(pet.stage, pet.og, pet.lastUpdatedAt);
}

}  // namespace

LivePet settledLivePet(Pet pet) {
    Pet current = pet;
    return LivePet{std::move(pet), std::move(current)};
}

bool changesDiscretely(const Pet& before, const Pet& after) {
    return eventFieldsDiffer(petFields(before), petFields(after), kPetFieldChanges) ||
           eventFieldsDiffer(ogFields(before.og), ogFields(after.og), kOgFieldChanges) ||
           eventFieldsDiffer(careHistoryFields(before.og.careHistory),
                             careHistoryFields(after.og.careHistory), kCareHistoryFieldChanges) ||
           isDead(before) != isDead(after) ||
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
