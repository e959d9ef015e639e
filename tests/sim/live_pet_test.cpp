#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "fixtures.h"
#include "sim/advance.h"
#include "sim/care_actions.h"
#include "sim/device_clock.h"
#include "sim/evolution.h"
#include "sim/live_pet.h"
#include "sim/pet_facts.h"
#include "sim/record_fields.h"

namespace pomvee::sim {
namespace {

using namespace testing;

// ---- start states -------------------------------------------------------

Pet withForm(Pet pet) {
    pet.og.evolution.characterForm = chooseForm(pet.og, pet.stats, pet.stage);
    pet.og.evolution.lastEvolvedAt = pet.lastUpdatedAt;
    return pet;
}

Pet newBaby() {
    const Pet egg = setDeviceClock(createPet(kT), kT);
    return advancePet(egg, kT + kBabyFromMs);
}

// Awake at device 10:00.
Pet livingAt(Stage stage, std::int64_t ageMs) {
    return withForm(livingPet(stage, ageMs, kT, kT + 2 * kHour));
}

Pet sickTeen() {
    Pet pet = livingAt(Stage::Teen, kTeenFromMs + 5 * kHour);
    pet.og.isSick = true;
    pet.og.sicknessSeverity = 2;
    pet.og.sicknessStartedAt = pet.lastUpdatedAt;
    pet.og.careHistory.sicknessCount = 1;
    pet.og.attentionCall = {AttentionKind::Sickness, pet.lastUpdatedAt};
    return pet;
}

Pet adultWithPoops() {
    Pet pet = livingAt(Stage::Adult, kAdultFromMs + 30 * kHour);
    pet.og.poopCount = 3;
    pet.og.attentionCall = {AttentionKind::Poop, pet.lastUpdatedAt};
    return pet;
}

Pet overweightAdult() {
    Pet pet = livingAt(Stage::Adult, kAdultFromMs + 30 * kHour);
    pet.og.weightLb = 60;
    return pet;
}

// Device 20:10, ten minutes into a child's night, lights on.
Pet childAsleepWithLightsOn() {
    return withForm(
        livingPet(Stage::Child, kChildFromMs + 12 * kHour, kT, kT + 12 * kHour + 10 * kMinute));
}

Pet pausedPet() {
    const Pet child = livingAt(Stage::Child, kChildFromMs + 3 * kHour);
    return togglePetPause(child, child.lastUpdatedAt);
}

Pet deadPet() {
    Pet pet = livingAt(Stage::Child, kChildFromMs + 3 * kHour);
    pet.stats.health = 0;
    return advancePet(pet, pet.lastUpdatedAt + kMinute);
}

struct StartState {
    std::string name;
    std::function<Pet()> make;
};

const std::vector<StartState>& startStates() {
    static const std::vector<StartState> states{
        {"new baby", newBaby},
        {"child with full hearts", [] { return livingAt(Stage::Child, kChildFromMs + 2 * kHour); }},
        {"sick teen", sickTeen},
        {"adult with three poops", adultWithPoops},
        {"overweight adult", overweightAdult},
        {"child asleep with the lights on", childAsleepWithLightsOn},
        {"paused pet", pausedPet},
        {"dead pet", deadPet},
    };
    return states;
}

// ---- the running program, replayed ------------------------------------

using NextPeriod = std::function<std::int64_t()>;

struct Schedule {
    std::string name;
    std::function<NextPeriod()> make;
};

NextPeriod periodsBetween(std::int64_t shortestMs, std::int64_t longestMs, unsigned seed) {
    auto random = std::make_shared<std::mt19937_64>(seed);
    return [random, shortestMs, longestMs] {
        return std::uniform_int_distribution<std::int64_t>(shortestMs, longestMs)(*random);
    };
}

// The tick timer is a coarse one: each period lands within 5 % of its length,
// and the moment is the wall clock's, so periods are never exact multiples.
NextPeriod coarseTimer(std::int64_t periodMs, unsigned seed) {
    return periodsBetween(periodMs - periodMs / 20, periodMs + periodMs / 20, seed);
}

const std::vector<Schedule>& schedules() {
    static const std::vector<Schedule> all{
        {"every 30 s", [] { return coarseTimer(30'000, 1); }},
        {"every 45 s", [] { return coarseTimer(45'000, 2); }},
        {"20 to 60 s at random", [] { return periodsBetween(20'000, 60'000, 3); }},
    };
    return all;
}

struct Life {
    std::vector<Pet> atHours;         // the shown pet at each whole hour, from hour 1
    std::optional<Timestamp> diedAt;  // the tick that first showed the pet dead
};

constexpr int kHours = 24;

// Ticks from the start state as the controller does, with a tick at every
// whole hour too (a window coming back may tick at any moment).
Life liveTicked(const Pet& start, const NextPeriod& next) {
    Life life;
    LivePet live = settledLivePet(start);
    const Timestamp t0 = start.lastUpdatedAt;
    Timestamp at = t0;
    for (int hour = 1; hour <= kHours; ++hour) {
        const Timestamp mark = t0 + hour * kHour;
        while (at < mark) {
            at = std::min(mark, at + next());
            live = tickLivePet(live, at);
            if (!life.diedAt && isDead(live.current) && !isDead(start)) life.diedAt = at;
        }
        life.atHours.push_back(live.current);
    }
    return life;
}

std::string fate(const Pet& pet) {
    if (!isDead(pet)) return "alive";
    return "dead of " + std::string(toWord(pet.og.death.cause.value_or(DeathCause::Unknown)));
}

bool near(std::optional<Timestamp> a, std::optional<Timestamp> b, std::int64_t within) {
    if (!a || !b) return a == b;
    return std::llabs(*a - *b) <= within;
}

// Near a death two runs may rightly disagree on whether it has come, and
// health falls fastest there.
bool clearOfDeaths(Timestamp at, std::optional<Timestamp> a, std::optional<Timestamp> b,
                   std::int64_t margin) {
    const auto clear = [&](std::optional<Timestamp> d) {
        return !d || std::llabs(*d - at) > margin;
    };
    return clear(a) && clear(b);
}

// Each settling rounds the meters once, and settlings come every quarter
// hour while an unanswered call expires and opens again; runs whose ticks fall
// differently settle a tick apart and round differently.
constexpr int kMeterSpread = 5;
constexpr std::int64_t kDeathSpreadMs = 10 * kMinute;

void expectMetersNear(const PetStats& a, const PetStats& b, const std::string& where) {
    const std::pair<const char*, int PetStats::*> meters[] = {
        {"hunger", &PetStats::hunger},           {"happiness", &PetStats::happiness},
        {"cleanliness", &PetStats::cleanliness}, {"health", &PetStats::health},
        {"energy", &PetStats::energy},           {"discipline", &PetStats::discipline}};
    for (const auto& [name, meter] : meters) {
        EXPECT_NEAR(a.*meter, b.*meter, kMeterSpread) << where << ": " << name;
    }
}

void expectSameLife(const Pet& a, const Pet& b, const std::string& where) {
    EXPECT_EQ(fate(a), fate(b)) << where;
    EXPECT_EQ(a.stage, b.stage) << where;
    EXPECT_EQ(a.og.evolution.characterForm, b.og.evolution.characterForm) << where;
    expectMetersNear(a.stats, b.stats, where);
    EXPECT_NEAR(a.og.careMistakes, b.og.careMistakes, 1) << where;
    EXPECT_NEAR(a.og.careHistory.lightsMistakes, b.og.careHistory.lightsMistakes, 1) << where;
    const int na = a.og.careHistory.poopNeglectMinutes;
    const int nb = b.og.careHistory.poopNeglectMinutes;
    // A step with poop at its end counts its whole span as neglect, so the
    // span in which the first pile drops may differ by one settling's length.
    EXPECT_LE(std::abs(na - nb), std::max(15.0, 0.05 * std::max(na, nb))) << where << ": neglect";
}

TEST(LivePet, TickPeriodsGiveOneLife) {
    for (const StartState& state : startStates()) {
        const Pet start = state.make();
        std::vector<Life> lives;
        for (const Schedule& schedule : schedules()) {
            lives.push_back(liveTicked(start, schedule.make()));
        }
        const Life& base = lives.front();
        for (std::size_t s = 1; s < lives.size(); ++s) {
            const Life& life = lives[s];
            const std::string who = state.name + ", " + schedules()[s].name;
            EXPECT_TRUE(near(life.diedAt, base.diedAt, kDeathSpreadMs))
                << who << ": moment of death";
            for (int hour = 1; hour <= kHours; ++hour) {
                const Timestamp at = start.lastUpdatedAt + hour * kHour;
                if (!clearOfDeaths(at, life.diedAt, base.diedAt, kHour)) continue;
                expectSameLife(life.atHours[hour - 1], base.atHours[hour - 1],
                               who + ", hour " + std::to_string(hour));
            }
        }
    }
}

// One closed-form step over hours is an approximation of the rules' own: it
// decides sickness from the health at its start, charges the needs at its end
// over the whole span, and counts at most one expired call where a watched pet
// gets a care mistake for each. So a load agrees with the running program on
// whether the pet lives and how it grows, not on the minute of its death.
TEST(LivePet, TheRunningProgramAndOneLoadAgreeOnLifeAndGrowth) {
    for (const StartState& state : startStates()) {
        const Pet start = state.make();
        const Life life = liveTicked(start, schedules().front().make());
        for (int hour = 1; hour <= kHours; ++hour) {
            const Pet loaded = advancePet(start, start.lastUpdatedAt + hour * kHour);
            const Pet& shown = life.atHours[hour - 1];
            const std::string where = state.name + ", hour " + std::to_string(hour);
            if (!isDead(shown) && !isDead(loaded)) {
                EXPECT_EQ(shown.stage, loaded.stage) << where;
            }
        }
        EXPECT_EQ(isDead(life.atHours.back()),
                  isDead(advancePet(start, start.lastUpdatedAt + kHours * kHour)))
            << state.name << ": alive or dead after a day";
    }
}

TEST(LivePet, AnOpenCallKeepsTheMomentItOpenedAcrossTicks) {
    LivePet live = settledLivePet(newBaby());
    std::set<std::pair<AttentionKind, Timestamp>> opened;
    std::set<Timestamp> openings;
    AttentionCall last = live.current.og.attentionCall;
    for (Timestamp at = live.current.lastUpdatedAt; at < kT + 6 * kHour;) {
        at += 30'000;
        live = tickLivePet(live, at);
        const AttentionCall& call = live.current.og.attentionCall;
        if (call.kind != AttentionKind::None && call != last) {
            ASSERT_TRUE(call.startedAt);
            EXPECT_TRUE(opened.emplace(call.kind, *call.startedAt).second);
            // A call that opens is stamped at the tick that shows it, not earlier.
            EXPECT_EQ(*call.startedAt, at);
        }
        last = call;
    }
    EXPECT_GE(opened.size(), 2u);  // a baby left alone calls for food, play and a toilet
}

TEST(LivePet, ShortTicksLetTheMetersDriftAsOneStepDoes) {
    // A child with full hearts for a quarter of an hour: no event, one span.
    const Pet start = livingAt(Stage::Child, kChildFromMs + 2 * kHour);
    LivePet live = settledLivePet(start);
    for (int i = 1; i <= 30; ++i) live = tickLivePet(live, start.lastUpdatedAt + i * 30'000);
    const Pet oneStep = advancePet(start, start.lastUpdatedAt + 15 * kMinute);
    EXPECT_EQ(live.current, oneStep);
    EXPECT_LT(live.current.stats.cleanliness, start.stats.cleanliness);
    EXPECT_LT(live.current.stats.energy, start.stats.energy);
}

TEST(LivePet, ChangesStepToTheirMomentFirstAndStartTheNextSpan) {
    const Pet start = livingAt(Stage::Child, kChildFromMs + 2 * kHour);
    const Timestamp at = start.lastUpdatedAt + 40 * kMinute;
    LivePet live = tickLivePet(settledLivePet(start), at - 30'000);

    // The sound switch does not advance the pet by itself; its span's drift stays.
    const LivePet toggled = changeLivePet(live, at, [](const Pet& pet, Timestamp now) {
        return applyPetAction(pet, CareAction::Sound, now);
    });
    Pet expected = advancePet(start, at);
    expected.og.soundEnabled = false;
    EXPECT_EQ(toggled.current, expected);
    EXPECT_EQ(toggled.settled, toggled.current);

    // A moment the pet has passed already leaves it as it is.
    EXPECT_EQ(tickLivePet(toggled, at - kMinute), toggled);
}

// ---- the list of events against the record's fields -------------------

// Gives one field a value it did not hold, whatever its type.
template <typename T>
void alter(T& field) {
    if constexpr (std::is_same_v<T, bool>) {
        field = !field;
    } else if constexpr (std::is_arithmetic_v<T>) {
        field += 1;
    } else if constexpr (std::is_enum_v<T>) {
        field = static_cast<T>(static_cast<int>(field) + 1);
    } else if constexpr (std::is_same_v<T, std::string>) {
        field += "x";
    } else if constexpr (std::is_same_v<T, std::optional<Timestamp>>) {
        field = field ? std::optional<Timestamp>{} : std::optional<Timestamp>{kT};
    } else if constexpr (std::is_same_v<T, PetStats>) {
        field.hunger += 1;
    } else if constexpr (std::is_same_v<T, AttentionCall>) {
        field.kind =
            field.kind == AttentionKind::None ? AttentionKind::Hunger : AttentionKind::None;
    } else if constexpr (std::is_same_v<T, DeathRecord>) {
        field.isDead = !field.isDead;
    } else if constexpr (std::is_same_v<T, EvolutionState>) {
        field.characterForm =
            field.characterForm == CharacterForm::Egg ? CharacterForm::Sprout : CharacterForm::Egg;
    } else if constexpr (std::is_same_v<T, std::vector<WeightSample>>) {
        field.push_back({kT, 9});
    } else if constexpr (std::is_same_v<T, OgState> || std::is_same_v<T, CareHistory>) {
        // Sub-records are altered field by field through their own lists.
    } else {
        static_assert(sizeof(T) == 0, "a field type this test cannot alter yet");
    }
}

// Alters each field of `fieldsOf(record)` alone in turn and checks that the
// step settles exactly when the field is listed as an event.
template <typename FieldsOf, std::size_t N>
void expectEachFieldJudgedByItsKind(const Pet& base, FieldsOf fieldsOf,
                                    const std::array<FieldChange, N>& kinds, const char* record) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (
            [&] {
                if (kinds[I] == FieldChange::ByFields) return;
                Pet after = base;
                alter(std::get<I>(fieldsOf(after)));
                ASSERT_NE(after, base) << record << " field " << I;
                EXPECT_EQ(changesDiscretely(base, after), kinds[I] == FieldChange::Event)
                    << record << " field " << I;
            }(),
            ...);
    }
    (std::make_index_sequence<N>{});
}

// changesDiscretely follows the lists of kinds field by field; the lists hold
// one entry per field (a field added to the record stops the build until it is
// listed), so a counter cannot be added and left out of the settling.
TEST(LivePetEvents, EachFieldSettlesTheSpanExactlyWhenListedAsAnEvent) {
    // An egg never sleeps, so no altered field can settle the span by waking it.
    const Pet base = createPet(kT);
    ASSERT_FALSE(changesDiscretely(base, base));
    expectEachFieldJudgedByItsKind(
        base, [](Pet& pet) { return petFields(pet); }, kPetFieldChanges, "pet");
    expectEachFieldJudgedByItsKind(
        base, [](Pet& pet) { return ogFields(pet.og); }, kOgFieldChanges, "og");
    expectEachFieldJudgedByItsKind(
        base, [](Pet& pet) { return careHistoryFields(pet.og.careHistory); },
        kCareHistoryFieldChanges, "careHistory");
}

TEST(LivePetEvents, DeathAndSleepSettleTheSpanThoughNoListedFieldMarksThem) {
    Pet dead = createPet(kT);
    dead.mood = Mood::Dead;  // a record whose mood alone says so
    EXPECT_TRUE(changesDiscretely(createPet(kT), dead));

    const Pet awake = livingAt(Stage::Child, kChildFromMs + 2 * kHour);
    Pet asleep = awake;
    asleep.lastUpdatedAt += 12 * kHour;  // device 22:00, the child's night
    ASSERT_NE(isAsleep(asleep.stage, asleep.og, asleep.lastUpdatedAt),
              isAsleep(awake.stage, awake.og, awake.lastUpdatedAt));
    EXPECT_TRUE(changesDiscretely(awake, asleep));
}

}  // namespace
}  // namespace pomvee::sim
