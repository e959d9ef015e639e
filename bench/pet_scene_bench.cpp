// One frame of the pet screen: the scene drawn into its 192 x 144 buffer, and
// the nearest-neighbour scaling the widget does when a new frame is painted.

#include <benchmark/benchmark.h>

#include <memory>

#include "ui/screen/pet_scene.h"

namespace {

using pomvee::ui::GameDirection;
using pomvee::ui::Reaction;
using pomvee::ui::SceneBuffer;
using pomvee::ui::SceneInput;
using pomvee::ui::StageMode;
using Mood = pomvee::sim::Mood;
using Form = pomvee::sim::CharacterForm;

SceneInput sceneFor(int which) {
    SceneInput input;
    input.clockMs = 12'345;
    input.pet.form = Form::Guardian;
    switch (which) {
        case 0:
            input.pet.mood = Mood::Happy;
            break;
        case 1:  // the busiest frame: eating with props and three piles
            input.reaction = Reaction::Meal;
            input.reactionMs = 1200;
            input.pet.poopCount = 7;
            break;
        case 2:
            input.pet.mood = Mood::Sleeping;
            break;
        case 3:
            input.pet.mood = Mood::Dead;
            break;
        default:
            input.mode = StageMode::Game;
            input.direction = GameDirection::Right;
            input.directionMs = 160;
            break;
    }
    return input;
}

void BM_DrawScene(benchmark::State& state) {
    const SceneInput input = sceneFor(static_cast<int>(state.range(0)));
    auto surface = std::make_unique<SceneBuffer>();
    for (auto _ : state) {
        drawScene(*surface, input);
        benchmark::DoNotOptimize(surface->pixels.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawScene)
    ->ArgName("scene")  // 0 happy, 1 eating+piles, 2 sleeping, 3 dead, 4 game
    ->DenseRange(0, 4)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_ScaleNearest(benchmark::State& state) {
    auto surface = std::make_unique<SceneBuffer>();
    drawScene(*surface, sceneFor(1));
    const double ratio = static_cast<double>(state.range(0)) / 100;
    for (auto _ : state) {
        QImage image = pomvee::ui::scaleNearest(*surface, QSize(184, 136), ratio);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_ScaleNearest)
    ->ArgName("ratio_percent")
    ->Arg(100)
    ->Arg(125)
    ->Arg(200)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
