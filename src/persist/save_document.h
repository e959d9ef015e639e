#pragma once

// The save document: the pet record wrapped with a version and the moment of
// saving, its compact text form, the checks that reject a text, and the
// field-by-field repair that turns any readable document into a valid pet.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/pet.h"

namespace pomvee::persist {

inline constexpr int kSchemaVersion = 2;

inline constexpr std::string_view kRootNotObjectMessage = "Save root must be an object.";
inline constexpr std::string_view kUnsupportedVersionMessage = "Unsupported save schema version.";

struct SaveDocument {
    int schemaVersion = kSchemaVersion;
    sim::Pet pet;
    sim::Timestamp savedAt = 0;
    bool operator==(const SaveDocument&) const = default;
};

SaveDocument createSaveDocument(sim::Pet pet, sim::Timestamp savedAt);

// The written form: compact UTF-8 JSON, keys in stored order, every field
// present (null when absent), enumerations as words, numbers as integers.
// Never throws: bytes of a name that are not UTF-8 are written as U+FFFD.
std::string saveDocumentText(const SaveDocument& save);

// A read document as the JSON reader holds it. Numbers with a fraction or an
// exponent are kept as long double so that a value beyond a double's range
// spoils only its own field (it reads as infinite) instead of the whole text.
using StoredJson = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t,
                                        std::uint64_t, long double>;

// A stored value handed to a repair; nullptr stands for an absent key.
using StoredValue = const StoredJson*;

// Every readable document is rebuilt field by field, so a parsed save is
// always a repaired one.
struct ParsedSave {
    SaveDocument save;  // always version 2
};

struct ParseResult {
    std::optional<ParsedSave> parsed;  // set when the text was readable
    std::string error;                 // the failure's message otherwise

    bool ok() const { return parsed.has_value(); }
};

// Fails only for text that is not JSON, a root that is not an object, or a
// schemaVersion other than 1 or 2; everything below the root is repaired.
ParseResult parseSaveDocument(std::string_view text, sim::Timestamp now);

sim::Pet repairPet(StoredValue stored, sim::Timestamp now);
sim::OgState repairOgState(StoredValue stored, sim::Timestamp limit, std::int64_t ageHintMs);
sim::CareHistory repairCareHistory(StoredValue stored, sim::Timestamp limit, int weightLb);
sim::EvolutionState repairEvolution(StoredValue stored, sim::Timestamp limit);

}  // namespace pomvee::persist
