#pragma once

// The running program's pet. Between loads and actions it is brought to the
// present in one closed-form step from its settled record (the record as the
// last load, action or discrete event left it), never by chaining short steps:
// a 30-second step moves every meter by less than the half point that rounding
// keeps, so chained ticks would freeze the meters and a pet would live a
// different life open than closed.

#include <array>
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

// How a step of the advance moves one field of the record.
enum class FieldChange {
    Event,     // counted or stamped once: a change settles the span
    Carried,   // drifts with time, moves with an event counted elsewhere, or is
               // left alone: the next step from the settled record recomputes it
    ByFields,  // a sub-record judged field by field by its own list
};

// One kind per field, in declared order (see record_fields.h). A field added
// to the record stops the build until it gets its kind here.
inline constexpr std::array<FieldChange, 12> kPetFieldChanges{{
    FieldChange::Carried,   // id
    FieldChange::Carried,   // name
    FieldChange::Event,     // stage
    FieldChange::Carried,   // mood: only death counts, judged by isDead
    FieldChange::Carried,   // stats
    FieldChange::Carried,   // bornAt
    FieldChange::Carried,   // lastUpdatedAt
    FieldChange::Carried,   // lastFedAt
    FieldChange::Carried,   // lastCleanedAt
    FieldChange::Carried,   // lastPlayedAt
    FieldChange::Carried,   // lastTreatedAt
    FieldChange::ByFields,  // og
}};
inline constexpr std::array<FieldChange, 24> kOgFieldChanges{{
    FieldChange::Event,     // hungerHearts
    FieldChange::Event,     // happyHearts
    FieldChange::Carried,   // hungerHeartLastChangedAt
    FieldChange::Carried,   // happyHeartLastChangedAt
    FieldChange::Carried,   // disciplineMeter
    FieldChange::Carried,   // weightLb
    FieldChange::Carried,   // clockSetAt
    FieldChange::Carried,   // unpausedAgeMs
    FieldChange::Carried,   // pomYears
    FieldChange::Event,     // careMistakes
    FieldChange::Event,     // disciplineMisses
    FieldChange::Carried,   // clockState
    FieldChange::Carried,   // soundEnabled
    FieldChange::Carried,   // isPaused
    FieldChange::Event,     // isSick
    FieldChange::Event,     // sicknessSeverity
    FieldChange::Carried,   // sicknessStartedAt: stamped with isSick
    FieldChange::Event,     // poopCount
    FieldChange::Carried,   // poopLastDroppedAt
    FieldChange::Carried,   // lightsOff
    FieldChange::Event,     // attentionCall: opening, closing or expiring
    FieldChange::Event,     // death
    FieldChange::ByFields,  // careHistory
    FieldChange::Event,     // evolution
}};
inline constexpr std::array<FieldChange, 7> kCareHistoryFieldChanges{{
    FieldChange::Event,    // sicknessCount
    FieldChange::Carried,  // poopNeglectMinutes
    FieldChange::Event,    // lightsMistakes
    FieldChange::Carried,  // mealsFed
    FieldChange::Carried,  // candiesFed
    FieldChange::Carried,  // gamesPlayed
    FieldChange::Carried,  // weightSamples
}};

// Whether `after` holds an event that `before` does not: a field marked Event
// above that differs, death, or falling asleep or waking.
// Counted events (and the moments they stamp) must start the next span, or the
// next step from `before` would count and stamp them again.
bool changesDiscretely(const Pet& before, const Pet& after);

}  // namespace pomvee::sim
