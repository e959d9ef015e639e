// One animation frame of the device as the window shows it: the pet screen's
// scene drawn and the screen's rectangle repainted (offscreen platform; the
// static layers come from their cache); a frame of a still pet, which paints
// nothing; and the shell drawn whole, as the first paint and every change of
// colour draw it, and a part of it painted afresh.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>

#include "persist/memory_store.h"
#include "persist/pet_storage.h"
#include "persist/save_document.h"
#include "sim/care_actions.h"
#include "ui/app/controller_actions.h"
#include "ui/controller/app_controller.h"
#include "ui/device/device_view.h"
#include "ui/device/shell_painting.h"
#include "ui/kit/device_geometry.h"
#include "ui/kit/painting.h"
#include "ui/screen/pet_stage.h"

namespace {

using namespace pomvee;

void BM_DeviceFrame(benchmark::State& state) {
    constexpr sim::Timestamp kStart = 1'700'000'000'000;
    persist::MemoryStore saves;
    persist::MemoryStore preferences;
    sim::Pet pet = sim::startPetWithName(sim::createPet(kStart), "Pip", kStart);
    pet.og.unpausedAgeMs = 30LL * 3600 * 1000;  // a child, with a sprite of its own
    saves.values[std::string(persist::kCurrentSaveKey)] =
        persist::saveDocumentText(persist::createSaveDocument(pet, kStart));
    persist::LocalStoreStorage storage(saves);
    ui::AppController controller(
        {.storage = storage, .preferences = preferences, .clock = [] { return kStart + 1; }});
    controller.start();
    double stageMs = 0;
    const auto shown = ui::createControlledDevice(controller, nullptr,
                                                  {.stageClock = [&stageMs] { return stageMs; }});
    ui::DeviceView& device = *shown;
    device.show();
    QCoreApplication::processEvents();
    ui::PetStage* stage = device.petStage();
    if (stage == nullptr || !stage->isFrameLoopRunning()) {
        state.SkipWithError("the pet screen is not running");
        return;
    }
    for (auto _ : state) {
        stageMs += 84;
        stage->tick();
        stage->repaint();
    }
}
BENCHMARK(BM_DeviceFrame)->Repetitions(9)->ReportAggregatesOnly(true);

// The idle pet's usual frame: drawn and found like the one shown, so nothing
// is painted.
void BM_StillFrame(benchmark::State& state) {
    constexpr sim::Timestamp kStart = 1'700'000'000'000;
    sim::Pet pet = sim::startPetWithName(sim::createPet(kStart), "Pip", kStart);
    pet.og.clockState = sim::ClockState::Paused;  // the animation clock stands still
    double stageMs = 0;
    ui::PetStage stage(nullptr, [&stageMs] { return stageMs; });
    stage.setPet(pet);
    stage.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        stageMs += 84;
        stage.tick();
    }
    if (stage.framesChanged() != 1) state.SkipWithError("a still frame was painted");
}
BENCHMARK(BM_StillFrame)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_ShellLayer(benchmark::State& state) {
    const double ratio = static_cast<double>(state.range(0)) / 100;
    const QRectF plate = ui::namePlateRect();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            ui::renderShellLayer({Qt::magenta, Qt::red, Qt::darkRed}, plate, ratio));
    }
}
BENCHMARK(BM_ShellLayer)->Arg(100)->Arg(200)->ArgName("ratio_pct")->Unit(benchmark::kMillisecond);

// A part of the shell painted afresh, as a press of a button or a new text on
// the name plate asks for: the shell is painted whole only into the part kept
// under the pet screen.
void BM_ShellPart(benchmark::State& state) {
    const QRectF plate = ui::namePlateRect();
    const QRect part(76, 163, 158, 10);  // a strip across the screen
    QImage target(ui::device_geometry::kShell, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        target.fill(Qt::transparent);
        QPainter p(&target);
        p.setClipRect(part);
        ui::paintShellLayer(p, {Qt::magenta, Qt::red, Qt::darkRed}, plate);
    }
    benchmark::DoNotOptimize(target.bits());
}
BENCHMARK(BM_ShellPart)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
