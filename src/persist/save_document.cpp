#include "persist/save_document.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "sim/advance.h"
#include "sim/attention.h"
#include "sim/rounding.h"

namespace pomvee::persist {
namespace {

using sim::Timestamp;
using Out = nlohmann::ordered_json;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kMaxWeightSamples = sim::kWeightSamplesKept;

// ---- Writing -------------------------------------------------------------

// An empty object with room for its fields, so appending never reallocates.
Out record(std::size_t fields) {
    Out object = Out::object();
    object.get_ref<Out::object_t&>().reserve(fields);
    return object;
}

// Appends a key without operator[]'s search: every key is written once, in
// stored order, and the search would cost more than the rest of the writing.
void put(Out& object, const char* key, Out value) {
    Out::object_t::Container& entries = object.get_ref<Out::object_t&>();
    entries.emplace_back(key, std::move(value));
}

template <typename Enum>
Out word(Enum value) {
    return Out(std::string(sim::toWord(value)));
}

template <typename Enum>
Out optionalWord(const std::optional<Enum>& value) {
    return value ? word(*value) : Out(nullptr);
}

Out optionalTime(const std::optional<Timestamp>& value) {
    return value ? Out(*value) : Out(nullptr);
}

Out statsJson(const sim::PetStats& s) {
    Out out = record(6);
    put(out, "hunger", s.hunger);
    put(out, "happiness", s.happiness);
    put(out, "cleanliness", s.cleanliness);
    put(out, "health", s.health);
    put(out, "energy", s.energy);
    put(out, "discipline", s.discipline);
    return out;
}

Out careHistoryJson(const sim::CareHistory& h) {
    Out samples = Out::array();
    for (const sim::WeightSample& sample : h.weightSamples) {
        Out entry = record(2);
        put(entry, "timestamp", sample.timestamp);
        put(entry, "weightLb", sample.weightLb);
        samples.push_back(std::move(entry));
    }
    Out out = record(7);
    put(out, "sicknessCount", h.sicknessCount);
    put(out, "poopNeglectMinutes", h.poopNeglectMinutes);
    put(out, "lightsMistakes", h.lightsMistakes);
    put(out, "mealsFed", h.mealsFed);
    put(out, "candiesFed", h.candiesFed);
    put(out, "gamesPlayed", h.gamesPlayed);
    put(out, "weightSamples", std::move(samples));
    return out;
}

Out evolutionJson(const sim::EvolutionState& e) {
    Out out = record(5);
    put(out, "characterForm", word(e.characterForm));
    put(out, "previousForm", optionalWord(e.previousForm));
    put(out, "adultForm", optionalWord(e.adultForm));
    put(out, "lastEvolvedAt", e.lastEvolvedAt);
    put(out, "evolutionAnimationStartedAt", optionalTime(e.evolutionAnimationStartedAt));
    return out;
}

Out ogJson(const sim::OgState& og) {
    Out call = record(2);
    put(call, "kind", word(og.attentionCall.kind));
    put(call, "startedAt", optionalTime(og.attentionCall.startedAt));
    Out death = record(3);
    put(death, "isDead", og.death.isDead);
    put(death, "cause", optionalWord(og.death.cause));
    put(death, "diedAt", optionalTime(og.death.diedAt));

    Out out = record(24);
    put(out, "hungerHearts", og.hungerHearts);
    put(out, "happyHearts", og.happyHearts);
    put(out, "hungerHeartLastChangedAt", og.hungerHeartLastChangedAt);
    put(out, "happyHeartLastChangedAt", og.happyHeartLastChangedAt);
    put(out, "disciplineMeter", og.disciplineMeter);
    put(out, "weightLb", og.weightLb);
    put(out, "clockSetAt", optionalTime(og.clockSetAt));
    put(out, "unpausedAgeMs", og.unpausedAgeMs);
    put(out, "pomYears", og.pomYears);
    put(out, "careMistakes", og.careMistakes);
    put(out, "disciplineMisses", og.disciplineMisses);
    put(out, "clockState", word(og.clockState));
    put(out, "soundEnabled", og.soundEnabled);
    put(out, "isPaused", og.isPaused);
    put(out, "isSick", og.isSick);
    put(out, "sicknessSeverity", og.sicknessSeverity);
    put(out, "sicknessStartedAt", optionalTime(og.sicknessStartedAt));
    put(out, "poopCount", og.poopCount);
    put(out, "poopLastDroppedAt", og.poopLastDroppedAt);
    put(out, "lightsOff", og.lightsOff);
    put(out, "attentionCall", std::move(call));
    put(out, "death", std::move(death));
    put(out, "careHistory", careHistoryJson(og.careHistory));
    put(out, "evolution", evolutionJson(og.evolution));
    return out;
}

Out petJson(const sim::Pet& pet) {
    Out out = record(12);
    put(out, "id", pet.id);
    put(out, "name", pet.name);
    put(out, "stage", word(pet.stage));
    put(out, "mood", word(pet.mood));
    put(out, "stats", statsJson(pet.stats));
    put(out, "bornAt", pet.bornAt);
    put(out, "lastUpdatedAt", pet.lastUpdatedAt);
    put(out, "lastFedAt", pet.lastFedAt);
    put(out, "lastCleanedAt", pet.lastCleanedAt);
    put(out, "lastPlayedAt", pet.lastPlayedAt);
    put(out, "lastTreatedAt", pet.lastTreatedAt);
    put(out, "og", ogJson(pet.og));
    return out;
}

// ---- Reading -------------------------------------------------------------

bool isRecord(StoredValue value) {
    return value != nullptr && value->is_object();
}

StoredValue field(StoredValue record, const char* key) {
    if (!isRecord(record)) return nullptr;
    const auto found = record->find(key);
    return found == record->end() ? nullptr : &*found;
}

// A long double beyond a double's range is "too large for a double": it reads
// as infinite (and the explicit test avoids an out-of-range conversion).
double toDouble(long double value) {
    constexpr auto kLargest = static_cast<long double>(std::numeric_limits<double>::max());
    if (value > kLargest) return std::numeric_limits<double>::infinity();
    if (value < -kLargest) return -std::numeric_limits<double>::infinity();
    return static_cast<double>(value);
}

// Every number is taken as a double, whichever way the reader stored it.
std::optional<double> numberOf(StoredValue value) {
    if (value == nullptr) return std::nullopt;
    switch (value->type()) {
        case StoredJson::value_t::number_integer:
            return static_cast<double>(*value->get_ptr<const std::int64_t*>());
        case StoredJson::value_t::number_unsigned:
            return static_cast<double>(*value->get_ptr<const std::uint64_t*>());
        case StoredJson::value_t::number_float:
            return toDouble(*value->get_ptr<const long double*>());
        default:
            return std::nullopt;
    }
}

// Clamps turn not-a-number into their low end, so a non-number feeds them NaN.
double numberOrNaN(StoredValue value) {
    return numberOf(value).value_or(std::numeric_limits<double>::quiet_NaN());
}

std::optional<bool> booleanOf(StoredValue value) {
    if (value == nullptr || !value->is_boolean()) return std::nullopt;
    return value->get<bool>();
}

std::optional<std::string> nonEmptyString(StoredValue value) {
    if (value == nullptr || !value->is_string()) return std::nullopt;
    const auto& text = *value->get_ptr<const std::string*>();
    if (text.empty()) return std::nullopt;
    return text;
}

template <typename Enum>
std::optional<Enum> wordValue(StoredValue value,
                              std::optional<Enum> (*fromWord)(std::string_view)) {
    if (value == nullptr || !value->is_string()) return std::nullopt;
    return fromWord(*value->get_ptr<const std::string*>());
}

// A finite, non-negative number not greater than `limit`. A fraction (only a
// hand-edited document has one) is floored, which keeps the result <= limit.
std::optional<Timestamp> timestampUpTo(StoredValue value, Timestamp limit) {
    const auto number = numberOf(value);
    if (!number || !std::isfinite(*number) || *number < 0) return std::nullopt;
    // 2^63 and beyond do not fit the integer type and exceed every limit.
    if (*number >= 0x1p63) return std::nullopt;
    const double whole = sim::floorOf(*number);
    const auto ms = static_cast<Timestamp>(whole);
    // Compared as integers: double(limit) may round, and a value with a
    // fraction just above the limit floors onto it yet is still later.
    if (ms > limit || (ms == limit && whole != *number)) return std::nullopt;
    return ms;
}

// Round half up, then limit; a value that is not a finite number gives the
// fallback untouched.
std::int64_t wholeInRange(StoredValue value, std::int64_t low, std::int64_t high,
                          std::int64_t fallback) {
    const auto number = numberOf(value);
    if (!number || !std::isfinite(*number)) return fallback;
    const double rounded = sim::roundHalfUp(*number);
    return static_cast<std::int64_t>(
        std::clamp(rounded, static_cast<double>(low), static_cast<double>(high)));
}

int wholeInRange(StoredValue value, int low, int high, int fallback) {
    return static_cast<int>(
        wholeInRange(value, std::int64_t{low}, std::int64_t{high}, std::int64_t{fallback}));
}

int weightOr(StoredValue value, int fallback) {
    const auto number = numberOf(value);
    return number && std::isfinite(*number) ? sim::clampWeight(*number) : fallback;
}

sim::PetStats repairStats(StoredValue stored, const sim::OgState& og) {
    sim::RawStats raw = sim::toRaw(sim::newPetStats());
    if (isRecord(stored)) {
        // A present key replaces its meter whatever its value; clampStats
        // then turns non-numbers into 0.
        const std::pair<const char*, double sim::RawStats::*> meters[] = {
            {"hunger", &sim::RawStats::hunger},
            {"happiness", &sim::RawStats::happiness},
            {"cleanliness", &sim::RawStats::cleanliness},
            {"health", &sim::RawStats::health},
            {"energy", &sim::RawStats::energy},
            {"discipline", &sim::RawStats::discipline}};
        for (const auto& [key, meter] : meters) {
            if (StoredValue value = field(stored, key)) raw.*meter = numberOrNaN(value);
        }
    }
    return sim::syncHeartMeters(sim::clampStats(raw), og);
}

sim::AttentionCall repairAttentionCall(StoredValue stored, Timestamp limit) {
    sim::AttentionCall call;
    call.kind = wordValue(field(stored, "kind"), sim::attentionKindFromWord)
                    .value_or(sim::AttentionKind::None);
    // Checked apart from the kind: their pairing is left as stored.
    call.startedAt = timestampUpTo(field(stored, "startedAt"), limit);
    return call;
}

sim::DeathRecord repairDeath(StoredValue stored, Timestamp limit) {
    sim::DeathRecord death;
    death.isDead = booleanOf(field(stored, "isDead")).value_or(false);
    if (death.isDead) {
        death.cause = wordValue(field(stored, "cause"), sim::deathCauseFromWord)
                          .value_or(sim::DeathCause::Unknown);
        death.diedAt = timestampUpTo(field(stored, "diedAt"), limit);
    }
    return death;
}

std::vector<sim::WeightSample> repairWeightSamples(StoredValue stored, Timestamp limit,
                                                   int weightLb) {
    std::vector<sim::WeightSample> samples;
    if (stored != nullptr && stored->is_array()) {
        for (const StoredJson& element : *stored) {
            if (!element.is_object()) continue;
            samples.push_back(sim::WeightSample{
                timestampUpTo(field(&element, "timestamp"), limit).value_or(limit),
                weightOr(field(&element, "weightLb"), weightLb)});
        }
    }
    if (samples.size() > kMaxWeightSamples) {
        samples.erase(samples.begin(), samples.end() - kMaxWeightSamples);
    }
    if (samples.empty()) samples.push_back(sim::WeightSample{limit, weightLb});
    return samples;
}

}  // namespace

SaveDocument createSaveDocument(sim::Pet pet, Timestamp savedAt) {
    return SaveDocument{kSchemaVersion, std::move(pet), savedAt};
}

std::string saveDocumentText(const SaveDocument& save) {
    Out root = record(3);
    put(root, "schemaVersion", save.schemaVersion);
    put(root, "pet", petJson(save.pet));
    put(root, "savedAt", save.savedAt);
    return root.dump(-1, ' ', false, Out::error_handler_t::replace);
}

ParseResult parseSaveDocument(std::string_view text, Timestamp now) {
    const auto failure = [](std::string_view message) {
        return ParseResult{std::nullopt, std::string(message)};
    };
    // The reader would skip a byte-order mark and stop at a NUL byte; neither
    // belongs in the written form, so both make the text unreadable.
    if (text.starts_with(kByteOrderMark))
        return failure("Save text begins with a byte-order mark.");
    if (text.find('\0') != std::string_view::npos) return failure("Save text contains a NUL byte.");

    StoredJson root;
    try {
        root = StoredJson::parse(text);
    } catch (const StoredJson::exception& error) {
        return failure(error.what());
    }
    if (!root.is_object()) return failure(kRootNotObjectMessage);
    const auto version = numberOf(field(&root, "schemaVersion"));
    if (!version || (*version != 1.0 && *version != 2.0)) {
        return failure(kUnsupportedVersionMessage);
    }

    ParsedSave parsed;
    parsed.save.pet = repairPet(field(&root, "pet"), now);
    parsed.save.savedAt = timestampUpTo(field(&root, "savedAt"), now).value_or(now);
    return ParseResult{std::move(parsed), {}};
}

namespace {

// A dead pet is never advanced again, so its lastUpdatedAt stays where it
// was while the advance that found it dead recorded the load's moment as its
// death. Limiting that moment by lastUpdatedAt would erase it on every load
// and move the death forward each time; it is kept up to `now` instead.
std::optional<Timestamp> repairDiedAt(StoredValue storedOg, const sim::DeathRecord& death,
                                      Timestamp now) {
    if (!death.isDead || !isRecord(storedOg)) return death.diedAt;
    const StoredValue storedDeath = field(storedOg, "death");
    if (!isRecord(storedDeath)) return death.diedAt;
    return timestampUpTo(field(storedDeath, "diedAt"), now);
}

}  // namespace

sim::Pet repairPet(StoredValue stored, Timestamp now) {
    sim::Pet fallback = sim::createPet(now);
    if (!isRecord(stored)) return fallback;

    sim::Pet pet;
    pet.id = nonEmptyString(field(stored, "id")).value_or(fallback.id);
    pet.name = nonEmptyString(field(stored, "name")).value_or(fallback.name);
    pet.stage = wordValue(field(stored, "stage"), sim::stageFromWord).value_or(sim::Stage::Egg);
    pet.mood = wordValue(field(stored, "mood"), sim::moodFromWord).value_or(sim::Mood::Neutral);
    pet.bornAt = timestampUpTo(field(stored, "bornAt"), now).value_or(now);
    pet.lastUpdatedAt = timestampUpTo(field(stored, "lastUpdatedAt"), now).value_or(now);
    const auto upToNowOrUpdated = [&](const char* key) {
        return timestampUpTo(field(stored, key), now).value_or(pet.lastUpdatedAt);
    };
    pet.lastFedAt = upToNowOrUpdated("lastFedAt");
    pet.lastCleanedAt = upToNowOrUpdated("lastCleanedAt");
    pet.lastPlayedAt = upToNowOrUpdated("lastPlayedAt");
    pet.lastTreatedAt = upToNowOrUpdated("lastTreatedAt");

    // Device-state moments may not pass the pet's own last update: a save
    // written by a clock that ran ahead carries no future into the present.
    const Timestamp limit = pet.lastUpdatedAt;
    const std::int64_t ageHintMs = std::max<std::int64_t>(0, limit - pet.bornAt);
    pet.og = repairOgState(field(stored, "og"), limit, ageHintMs);
    pet.og.death.diedAt = repairDiedAt(field(stored, "og"), pet.og.death, now);
    pet.stats = repairStats(field(stored, "stats"), pet.og);
    return pet;
}

sim::OgState repairOgState(StoredValue stored, Timestamp limit, std::int64_t ageHintMs) {
    if (!isRecord(stored)) return sim::createOgState(limit);
    const auto at = [&](const char* key) { return field(stored, key); };
    const auto timeOrLimit = [&](const char* key) {
        return timestampUpTo(at(key), limit).value_or(limit);
    };

    sim::OgState og;
    og.clockState =
        wordValue(at("clockState"), sim::clockStateFromWord).value_or(sim::ClockState::Unset);
    const bool unset = og.clockState == sim::ClockState::Unset;
    og.isPaused =
        og.clockState == sim::ClockState::Paused || og.clockState == sim::ClockState::Setting;

    const int storedSeverity = sim::clampSeverity(numberOrNaN(at("sicknessSeverity")));
    og.isSick = booleanOf(at("isSick")).value_or(false) || storedSeverity > 0;
    og.sicknessSeverity = std::max(storedSeverity, og.isSick ? 1 : 0);

    if (!unset) og.clockSetAt = timeOrLimit("clockSetAt");
    og.unpausedAgeMs = unset ? 0
                             : wholeInRange(at("unpausedAgeMs"), std::int64_t{0},
                                            sim::kMaxUnpausedAgeMs, ageHintMs);
    og.weightLb = weightOr(at("weightLb"), sim::kNewPetWeightLb);
    og.hungerHearts = wholeInRange(at("hungerHearts"), 0, sim::kMaxHearts, sim::kMaxHearts);
    og.happyHearts = wholeInRange(at("happyHearts"), 0, sim::kMaxHearts, sim::kMaxHearts);
    og.hungerHeartLastChangedAt = timeOrLimit("hungerHeartLastChangedAt");
    og.happyHeartLastChangedAt = timeOrLimit("happyHeartLastChangedAt");
    og.disciplineMeter = wholeInRange(at("disciplineMeter"), 0, sim::kDisciplineMeterMax, 0);
    og.pomYears = wholeInRange(at("pomYears"), 0, sim::kMaxPomYears, 0);
    og.careMistakes = wholeInRange(at("careMistakes"), 0, sim::kCounterCap, 0);
    og.disciplineMisses = wholeInRange(at("disciplineMisses"), 0, sim::kCounterCap, 0);
    og.soundEnabled = booleanOf(at("soundEnabled")).value_or(true);
    og.sicknessStartedAt = timestampUpTo(at("sicknessStartedAt"), limit);
    og.poopCount = wholeInRange(at("poopCount"), 0, sim::kPoopCap, 0);
    og.poopLastDroppedAt = timeOrLimit("poopLastDroppedAt");
    og.lightsOff = booleanOf(at("lightsOff")).value_or(false);
    og.attentionCall = repairAttentionCall(at("attentionCall"), limit);
    og.death = repairDeath(at("death"), limit);
    og.careHistory = repairCareHistory(at("careHistory"), limit, og.weightLb);
    og.evolution = repairEvolution(at("evolution"), limit);
    return og;
}

sim::CareHistory repairCareHistory(StoredValue stored, Timestamp limit, int weightLb) {
    if (!isRecord(stored)) return sim::createCareHistory(limit, weightLb);
    const auto counter = [&](const char* key, int cap) {
        return wholeInRange(field(stored, key), 0, cap, 0);
    };
    sim::CareHistory history;
    history.sicknessCount = counter("sicknessCount", sim::kCounterCap);
    history.poopNeglectMinutes = counter("poopNeglectMinutes", sim::kPoopNeglectCapMinutes);
    history.lightsMistakes = counter("lightsMistakes", sim::kCounterCap);
    history.mealsFed = counter("mealsFed", sim::kCounterCap);
    history.candiesFed = counter("candiesFed", sim::kCounterCap);
    history.gamesPlayed = counter("gamesPlayed", sim::kCounterCap);
    history.weightSamples = repairWeightSamples(field(stored, "weightSamples"), limit, weightLb);
    return history;
}

sim::EvolutionState repairEvolution(StoredValue stored, Timestamp limit) {
    if (!isRecord(stored)) return sim::createEvolution(limit);
    const auto form = [&](const char* key) {
        return wordValue(field(stored, key), sim::characterFormFromWord);
    };
    sim::EvolutionState evolution;
    evolution.characterForm = form("characterForm").value_or(sim::CharacterForm::Egg);
    evolution.previousForm = form("previousForm");
    evolution.adultForm = form("adultForm");
    evolution.lastEvolvedAt = timestampUpTo(field(stored, "lastEvolvedAt"), limit).value_or(limit);
    evolution.evolutionAnimationStartedAt =
        timestampUpTo(field(stored, "evolutionAnimationStartedAt"), limit);
    return evolution;
}

}  // namespace pomvee::persist
