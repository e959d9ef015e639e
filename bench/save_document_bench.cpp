#include <benchmark/benchmark.h>

#include <string>

#include "persist/save_document.h"

namespace {

using namespace pomvee;

constexpr sim::Timestamp kNow = 1750000000000;

// A dead elder with every optional field set and a full list of weight samples:
// the largest record the program writes.
sim::Pet fullPet() {
    const sim::Timestamp born = kNow - 30 * sim::kMsPerDay;
    sim::Pet pet = sim::createPet(born, "Mochi ミルク 😀");
    pet.stage = sim::Stage::Elder;
    pet.mood = sim::Mood::Dead;
    pet.stats = {50, 75, 40, 0, 30, 45};
    pet.lastUpdatedAt = kNow - 60000;
    sim::OgState& og = pet.og;
    og.hungerHearts = 2;
    og.happyHearts = 3;
    og.weightLb = 42;
    og.clockSetAt = born + 1000;
    og.unpausedAgeMs = 29 * sim::kMsPerDay;
    og.pomYears = 29;
    og.clockState = sim::ClockState::Running;
    og.isSick = true;
    og.sicknessSeverity = 2;
    og.sicknessStartedAt = kNow - 70000;
    og.attentionCall = {sim::AttentionKind::Sickness, kNow - 80000};
    og.death = {true, sim::DeathCause::OldAge, kNow - 60000};
    og.evolution = {sim::CharacterForm::Sage, sim::CharacterForm::Starborn,
                    sim::CharacterForm::Starborn, kNow - 90000, kNow - 90000};
    og.careHistory.weightSamples.clear();
    for (int i = 0; i < 16; ++i) og.careHistory.weightSamples.push_back({born + i * 1000, 5 + i});
    return pet;
}

void BM_SaveDocumentRoundTrip(benchmark::State& state) {
    const persist::SaveDocument save = persist::createSaveDocument(fullPet(), kNow);
    for (auto _ : state) {
        const std::string text = persist::saveDocumentText(save);
        persist::ParseResult result = persist::parseSaveDocument(text, kNow);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_SaveDocumentRoundTrip);

void BM_SaveDocumentWrite(benchmark::State& state) {
    const persist::SaveDocument save = persist::createSaveDocument(fullPet(), kNow);
    for (auto _ : state) benchmark::DoNotOptimize(persist::saveDocumentText(save));
}
BENCHMARK(BM_SaveDocumentWrite);

void BM_SaveDocumentParseAndRepair(benchmark::State& state) {
    const std::string text =
        persist::saveDocumentText(persist::createSaveDocument(fullPet(), kNow));
    for (auto _ : state) benchmark::DoNotOptimize(persist::parseSaveDocument(text, kNow));
}
BENCHMARK(BM_SaveDocumentParseAndRepair);

}  // namespace
