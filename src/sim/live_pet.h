#pragma once

// The running program's pet. Between loads and actions it is brought to the
// present in one closed-form step from its settled record (the record as the
// last load, action or discrete event left it), never by chaining short steps:
// a 30-second step moves every meter by less than the half point that rounding
// keeps, so chained ticks would freeze the meters and a pet would live a
// different life open than closed.

#include <functional>

#include "sim/pet.h"

namespace pomvee::sim {

// How often the running program brings its pet to the present.
inline constexpr int kTickIntervalMs = 30000;

struct LivePet {
    Pet settled;  // where the next step starts
    Pet current;  // what is shown and saved
    bool operator==(const LivePet&) const = default;
};

using PetChange = std::function<Pet(const Pet&, Timestamp)>;

// A record just loaded, or just changed by an action, starts the next span.
LivePet settledLivePet(Pet pet);

// The pet at `now`, from the settled record; a discrete change settles there.
// A moment not after the current record's leaves the pet as it is.
LivePet tickLivePet(const LivePet& live, Timestamp now);

// Applies `change` to the pet advanced to `now`, and settles the result.
LivePet changeLivePet(const LivePet& live, Timestamp now, const PetChange& change);

// Whether `after` holds an event that `before` does not: a heart, a poop, an
// attention call opening, closing or expiring, sickness or its severity, a care
// or lights mistake, falling asleep or waking, a stage, form or evolution, or death.
// Counted events (and the moments they stamp) must start the next span, or the
// next step from `before` would count and stamp them again.
bool changesDiscretely(const Pet& before, const Pet& after);

}  // namespace pomvee::sim
