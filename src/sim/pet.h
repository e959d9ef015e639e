#pragma once

// The pet record: the whole state of the one pet, its defaults and its clamps.
// Field names are the keys of the save document, in stored order.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pomvee::sim {

using Timestamp = std::int64_t;  // whole milliseconds since the Unix epoch

enum class Stage { Egg, Baby, Child, Teen, Adult, Elder };
enum class Mood { Happy, Neutral, Sad, Angry, Sick, Sleeping, Dead };
enum class ClockState { Unset, Running, Setting, Paused };
enum class AttentionKind { None, Hunger, Happy, Poop, Sickness, Lights, Discipline };
enum class DeathCause { Neglect, Sickness, OldAge, Overweight, Unknown };
enum class CharacterForm {
    Egg,
    Sprout,
    Bud,
    Pebble,
    Spark,
    Leaflet,
    Mote,
    Guardian,
    Bloom,
    Drifter,
    Rascal,
    Starborn,
    Sage
};
enum class CareAction { Meal, Candy, Game, Toilet, Rest, Medicine, Light, Sound, Discipline };

// Stored words of the enumerations ("old-age", "starborn", ...).
std::string_view toWord(Stage value);
std::string_view toWord(Mood value);
std::string_view toWord(ClockState value);
std::string_view toWord(AttentionKind value);
std::string_view toWord(DeathCause value);
std::string_view toWord(CharacterForm value);
std::string_view toWord(CareAction value);

std::optional<Stage> stageFromWord(std::string_view word);
std::optional<Mood> moodFromWord(std::string_view word);
std::optional<ClockState> clockStateFromWord(std::string_view word);
std::optional<AttentionKind> attentionKindFromWord(std::string_view word);
std::optional<DeathCause> deathCauseFromWord(std::string_view word);
std::optional<CharacterForm> characterFormFromWord(std::string_view word);
std::optional<CareAction> careActionFromWord(std::string_view word);

struct PetStats {
    int hunger = 0;
    int happiness = 0;
    int cleanliness = 0;
    int health = 0;
    int energy = 0;
    int discipline = 0;
    bool operator==(const PetStats&) const = default;
};

// Meters while an operation computes them, before clamping.
struct RawStats {
    double hunger = 0;
    double happiness = 0;
    double cleanliness = 0;
    double health = 0;
    double energy = 0;
    double discipline = 0;
};

struct AttentionCall {
    AttentionKind kind = AttentionKind::None;
    std::optional<Timestamp> startedAt;
    bool operator==(const AttentionCall&) const = default;
};

struct DeathRecord {
    bool isDead = false;
    std::optional<DeathCause> cause;
    std::optional<Timestamp> diedAt;
    bool operator==(const DeathRecord&) const = default;
};

struct WeightSample {
    Timestamp timestamp = 0;
    int weightLb = 0;
    bool operator==(const WeightSample&) const = default;
};

struct CareHistory {
    int sicknessCount = 0;
    int poopNeglectMinutes = 0;
    int lightsMistakes = 0;
    int mealsFed = 0;
    int candiesFed = 0;
    int gamesPlayed = 0;
    std::vector<WeightSample> weightSamples;  // oldest first, 1..16 entries
    bool operator==(const CareHistory&) const = default;
};

struct EvolutionState {
    CharacterForm characterForm = CharacterForm::Egg;
    std::optional<CharacterForm> previousForm;
    std::optional<CharacterForm> adultForm;
    Timestamp lastEvolvedAt = 0;
    std::optional<Timestamp> evolutionAnimationStartedAt;
    bool operator==(const EvolutionState&) const = default;
};

// The device state: hearts, weight, the device clock and age, poop, sickness,
// lights, the open attention call, death, the care history and evolution.
// The short name is the save document's key for it (`Pet::og`), kept so that
// the record and the document read alike; the six meters beside it in `Pet`
// are derived from or adjusted by what it holds.
struct OgState {
    int hungerHearts = 0;
    int happyHearts = 0;
    Timestamp hungerHeartLastChangedAt = 0;
    Timestamp happyHeartLastChangedAt = 0;
    int disciplineMeter = 0;
    int weightLb = 0;
    std::optional<Timestamp> clockSetAt;
    std::int64_t unpausedAgeMs = 0;
    int pomYears = 0;
    int careMistakes = 0;
    int disciplineMisses = 0;
    ClockState clockState = ClockState::Unset;
    bool soundEnabled = true;
    bool isPaused = false;
    bool isSick = false;
    int sicknessSeverity = 0;
    std::optional<Timestamp> sicknessStartedAt;
    int poopCount = 0;
    Timestamp poopLastDroppedAt = 0;
    bool lightsOff = false;
    AttentionCall attentionCall;
    DeathRecord death;
    CareHistory careHistory;
    EvolutionState evolution;
    bool operator==(const OgState&) const = default;
};

struct Pet {
    std::string id;
    std::string name;
    Stage stage = Stage::Egg;
    Mood mood = Mood::Neutral;
    PetStats stats;
    Timestamp bornAt = 0;
    Timestamp lastUpdatedAt = 0;
    Timestamp lastFedAt = 0;
    Timestamp lastCleanedAt = 0;
    Timestamp lastPlayedAt = 0;
    Timestamp lastTreatedAt = 0;
    OgState og;
    bool operator==(const Pet&) const = default;
};

inline constexpr std::string_view kDefaultPetName = "Mochi";
inline constexpr int kNewPetWeightLb = 5;
inline constexpr int kMaxHearts = 4;
inline constexpr int kCounterCap = 999;
inline constexpr int kPoopNeglectCapMinutes = 999999;
inline constexpr std::size_t kWeightSamplesKept = 16;
inline constexpr std::int64_t kMsPerMinute = 60000;
inline constexpr std::int64_t kMsPerDay = 86400000;
inline constexpr int kMaxPomYears = 99;
// Ages stop at 2^53 - 1 ms, the largest whole number every JSON reader holds exactly.
inline constexpr std::int64_t kMaxUnpausedAgeMs = 9007199254740991;

// The meters of a new pet.
PetStats newPetStats();

Pet createPet(Timestamp now, std::string name = std::string(kDefaultPetName));
OgState createOgState(Timestamp now);
CareHistory createCareHistory(Timestamp now, int weightLb);
EvolutionState createEvolution(Timestamp now);

// Clamps take any real number (not-a-number and infinities included):
// round first, then limit; a value that is not finite gives the low end.
int clampHearts(double value);
int heartsToPercent(double hearts);
int clampWeight(double value);
int addWeight(int weightLb, double delta);
int clampSeverity(double value);
int clampMeter(double value);
PetStats clampStats(const RawStats& stats);
RawStats toRaw(const PetStats& stats);
PetStats syncHeartMeters(PetStats stats, const OgState& og);

// Saturating counter increase, for every capped counter.
int addCapped(int counter, double amount, int cap);

}  // namespace pomvee::sim
