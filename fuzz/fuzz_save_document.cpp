// Any text either fails to read or yields a pet that keeps the promises of the
// repair and survives writing and reading again unchanged.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "persist/save_document.h"

namespace {

using namespace pomvee;
using sim::Timestamp;

constexpr Timestamp kNow = 1750000000000;

void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
}

bool inRange(std::int64_t value, std::int64_t low, std::int64_t high) {
    return value >= low && value <= high;
}

bool timeUpTo(Timestamp value, Timestamp limit) {
    return inRange(value, 0, limit);
}

bool optionalTimeUpTo(const std::optional<Timestamp>& value, Timestamp limit) {
    return !value || timeUpTo(*value, limit);
}

void checkOg(const sim::OgState& og, Timestamp limit, Timestamp now) {
    using sim::ClockState;
    require(og.isPaused ==
                (og.clockState == ClockState::Paused || og.clockState == ClockState::Setting),
            "isPaused exactly when paused or setting");
    require(og.isSick == (og.sicknessSeverity >= 1), "isSick exactly when severity >= 1");
    require(og.clockSetAt.has_value() == (og.clockState != ClockState::Unset),
            "clockSetAt null exactly while unset");
    require(og.clockState != ClockState::Unset || og.unpausedAgeMs == 0, "unset has no age");
    require(inRange(og.unpausedAgeMs, 0, sim::kMaxUnpausedAgeMs), "age range");
    require(!og.death.isDead ? (!og.death.cause && !og.death.diedAt) : og.death.cause.has_value(),
            "death record");
    require(inRange(og.hungerHearts, 0, 4) && inRange(og.happyHearts, 0, 4), "hearts");
    require(inRange(og.weightLb, 1, 99), "weight");
    require(inRange(og.sicknessSeverity, 0, 3), "severity");
    require(inRange(og.disciplineMeter, 0, 100), "discipline meter");
    require(inRange(og.pomYears, 0, sim::kMaxPomYears), "pomYears");
    require(inRange(og.careMistakes, 0, 999) && inRange(og.disciplineMisses, 0, 999), "misses");
    require(inRange(og.poopCount, 0, 9), "poop");

    const sim::CareHistory& h = og.careHistory;
    for (int counter :
         {h.sicknessCount, h.lightsMistakes, h.mealsFed, h.candiesFed, h.gamesPlayed}) {
        require(inRange(counter, 0, 999), "care counter");
    }
    require(inRange(h.poopNeglectMinutes, 0, sim::kPoopNeglectCapMinutes), "poop minutes");
    require(!h.weightSamples.empty() && h.weightSamples.size() <= 16, "1..16 weight samples");
    for (const sim::WeightSample& sample : h.weightSamples) {
        require(timeUpTo(sample.timestamp, limit), "sample moment");
        require(inRange(sample.weightLb, 1, 99), "sample weight");
    }

    for (Timestamp moment : {og.hungerHeartLastChangedAt, og.happyHeartLastChangedAt,
                             og.poopLastDroppedAt, og.evolution.lastEvolvedAt}) {
        require(timeUpTo(moment, limit), "device moment up to lastUpdatedAt");
    }
    for (const auto& moment : {og.clockSetAt, og.sicknessStartedAt, og.attentionCall.startedAt,
                               og.evolution.evolutionAnimationStartedAt}) {
        require(optionalTimeUpTo(moment, limit), "optional device moment up to lastUpdatedAt");
    }
    // A dead pet is not advanced again, so its lastUpdatedAt may lie before its
    // death; the moment of death is only limited by the load.
    require(optionalTimeUpTo(og.death.diedAt, now), "diedAt up to the load moment");
}

void checkPet(const sim::Pet& pet, Timestamp now) {
    require(!pet.id.empty() && !pet.name.empty(), "id and name");
    for (Timestamp moment : {pet.bornAt, pet.lastUpdatedAt, pet.lastFedAt, pet.lastCleanedAt,
                             pet.lastPlayedAt, pet.lastTreatedAt}) {
        require(timeUpTo(moment, now), "pet moment up to now");
    }
    const sim::PetStats& s = pet.stats;
    for (int meter : {s.hunger, s.happiness, s.cleanliness, s.health, s.energy, s.discipline}) {
        require(inRange(meter, 0, 100), "meter");
    }
    require(s.hunger == sim::heartsToPercent(pet.og.hungerHearts), "hunger follows hearts");
    require(s.happiness == sim::heartsToPercent(pet.og.happyHearts), "happiness follows hearts");
    checkOg(pet.og, pet.lastUpdatedAt, now);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const persist::ParseResult first = persist::parseSaveDocument(text, kNow);
    if (!first.ok()) {
        require(!first.error.empty(), "a failure has a message");
        return 0;
    }
    const persist::SaveDocument& save = first.parsed->save;
    require(save.schemaVersion == persist::kSchemaVersion, "envelope");
    require(timeUpTo(save.savedAt, kNow), "savedAt up to now");
    checkPet(save.pet, kNow);

    const std::string written = persist::saveDocumentText(save);
    const persist::ParseResult second = persist::parseSaveDocument(written, kNow);
    require(second.ok(), "the written text reads back");
    require(second.parsed->save == save, "the repaired document is a fixed point");
    require(persist::saveDocumentText(second.parsed->save) == written, "the text is stable");
    return 0;
}
