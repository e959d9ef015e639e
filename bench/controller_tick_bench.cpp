// One controller tick as the running program does it every 30 seconds:
// advance to the present, write the save text, hand it to the backend
// (an in-memory store, so no disk time is counted).

#include <benchmark/benchmark.h>

#include <map>

#include "persist/memory_store.h"
#include "persist/pet_storage.h"
#include "persist/save_document.h"
#include "sim/care_actions.h"
#include "ui/controller/app_controller.h"

namespace {

using namespace pomvee;

void BM_ControllerTick(benchmark::State& state) {
    constexpr sim::Timestamp kStart = 1'700'000'000'000;
    persist::MemoryStore saves, preferences;
    const std::string key(persist::kCurrentSaveKey);
    const std::string youngPet = persist::saveDocumentText(
        persist::createSaveDocument(sim::setDeviceClock(sim::createPet(kStart), kStart), kStart));
    saves.values[key] = youngPet;
    persist::LocalStoreStorage storage(saves);
    sim::Timestamp now = kStart + 10 * 60 * 1000;
    ui::AppController controller(
        {.storage = storage, .preferences = preferences, .clock = [&] { return now; }});
    controller.load();
    if (!controller.state().pet) {
        state.SkipWithError("the pet did not load");
        return;
    }
    std::int64_t ticks = 0;
    for (auto _ : state) {
        // Every two pet-hours, start again from the young pet so that every
        // tick advances a living pet rather than the short path of a dead
        // one: left alone, it dies within the day.
        if (++ticks % 240 == 0) {
            state.PauseTiming();
            saves.values[key] = youngPet;
            now = kStart + 10 * 60 * 1000;
            controller.load();
            state.ResumeTiming();
        }
        now += 30'000;
        controller.tick();
    }
    if (controller.state().pet->og.death.isDead) state.SkipWithError("the pet died");
    benchmark::DoNotOptimize(saves.values);
}
BENCHMARK(BM_ControllerTick)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
