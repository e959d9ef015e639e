#include <benchmark/benchmark.h>

#include "sim/advance.h"
#include "sim/care_actions.h"
#include "sim/device_clock.h"
#include "sim/live_pet.h"

namespace {

using namespace pomvee::sim;

constexpr Timestamp kStart = 1'700'000'000'000;
constexpr std::int64_t kSecond = 1000;

// A hatched child with its light off, so the sleep count has work to do.
Pet sleepyChild() {
    Pet pet = setDeviceClock(createPet(kStart), kStart);
    pet.stage = Stage::Child;
    pet.og.unpausedAgeMs = 30 * 3600 * kSecond;
    pet.og.lightsOff = true;
    return pet;
}

void BM_AdvancePet(benchmark::State& state) {
    const Pet pet = sleepyChild();
    const Timestamp now = pet.lastUpdatedAt + state.range(0) * kSecond;
    if (pet.og.death.isDead || advancePet(pet, now).lastUpdatedAt != now) {
        state.SkipWithError("the advance took a shortcut");
        return;
    }
    for (auto _ : state) {
        Pet next = advancePet(pet, now);
        benchmark::DoNotOptimize(next);
    }
}

constexpr std::int64_t kDaySeconds = 86400;
BENCHMARK(BM_AdvancePet)
    ->Arg(30)
    ->Arg(kDaySeconds)
    ->Arg(365 * kDaySeconds)
    ->Arg(3652 * kDaySeconds)
    ->ArgName("span_s");

void BM_SleepMinutesBetween(benchmark::State& state) {
    const Pet pet = sleepyChild();
    const Timestamp to = pet.lastUpdatedAt + state.range(0) * kSecond;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sleepMinutesBetween(Stage::Child, pet.og, pet.lastUpdatedAt, to));
    }
}
BENCHMARK(BM_SleepMinutesBetween)->Arg(30)->Arg(3652 * kDaySeconds)->ArgName("span_s");

// A running program's tick steps from the settled record, however long ago
// that was: the cost must not grow with the time since.
void BM_TickLivePet(benchmark::State& state) {
    const LivePet live = settledLivePet(sleepyChild());
    const Timestamp now = live.settled.lastUpdatedAt + state.range(0) * kSecond;
    for (auto _ : state) {
        LivePet next = tickLivePet(live, now);
        benchmark::DoNotOptimize(next);
    }
}
BENCHMARK(BM_TickLivePet)->Arg(30)->Arg(10 * kDaySeconds)->ArgName("since_settled_s");

}  // namespace
