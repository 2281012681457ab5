// Timing of one frame's visibility and drawing in an open 80 x 80 window, beside the cell-by-cell
// visibility and, where present, libtcod's basic ray-cast field of view on the same cells; of the
// first frame at a light of each band after start-up, and of the sight trees start-up builds.
// Relies on the headless backend; libtcod is linked by this benchmark only.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "literal_sight.h"
#include "platform/headless.h"
#include "routines.h"

#ifdef ARCADE_HAVE_LIBTCOD
#include <libtcod.h>
#endif

namespace {

constexpr int32_t kPx = 128, kPy = 128;

// An open world in a rock frame, the player where the camera's dead zone keeps him and, when
// explored, every window cell already remembered so that the drawing fills the whole window.
void SetUpOpenWorld(float lightValue, bool explored) {
    HeadlessReset();
    ResetCavernsState();
    OpenDisplay(800, 600, 0, 60, 0);
    teleporters = std::make_shared<TList<TTT>>();
    beasts = std::make_shared<TList<TBeast>>();
    walls = TIntGrid(256, 256);
    for (int i = 0; i < 256; ++i) walls(i, 0) = walls(i, 255) = walls(0, i) = walls(255, i) = 1;
    fog = TIntGrid(256, 256);
    playerX = kPx;
    playerY = kPy;
    camX = kPx - 40;
    camY = kPy - 30;
    light = lightValue;
    if (explored)
        for (int32_t x = camX; x < camX + 80; ++x)
            for (int32_t y = camY; y < camY + 80; ++y) fog(x, y) = 2;
}

void Frame(benchmark::State& state) {
    SetUpOpenWorld(static_cast<float>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        UpdateVisibility();
        DrawWorld();
    }
}

void LiteralFrame(benchmark::State& state) {
    SetUpOpenWorld(static_cast<float>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        LiteralUpdateVisibility();
        DrawWorld();
    }
}

void Visibility(benchmark::State& state) {
    SetUpOpenWorld(static_cast<float>(state.range(0)), false);
    for (auto _ : state) UpdateVisibility();
}

void LiteralVisibility(benchmark::State& state) {
    SetUpOpenWorld(static_cast<float>(state.range(0)), false);
    for (auto _ : state) LiteralUpdateVisibility();
}

// The first visibility at a light after start-up has built the sight trees.
void FirstVisibility(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        SetUpOpenWorld(static_cast<float>(state.range(0)), false);
        BuildSightTrees();
        state.ResumeTiming();
        UpdateVisibility();
    }
}

void SightTreesAtStartUp(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        ResetCavernsState();
        state.ResumeTiming();
        BuildSightTrees();
    }
}

// A light in each band of sight trees, the last past the whole square.
void FirstLightArgs(benchmark::internal::Benchmark* b) {
    for (int64_t light : {110, 250, 500, 1000, 2000, 4000, 8000, 12483}) b->Arg(light);
    b->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true);
    b->Unit(benchmark::kMicrosecond);
}

// The frame's arguments: light, and whether the window is explored.
void FrameArgs(benchmark::internal::Benchmark* b) {
    b->Args({110, 0})->Args({110, 1})->Args({2000, 0})->Args({2000, 1});
    b->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
}

void LightArgs(benchmark::internal::Benchmark* b) {
    b->Arg(110)->Arg(2000)->Repetitions(9)->ReportAggregatesOnly(true);
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(Frame)->Apply(FrameArgs);
BENCHMARK(LiteralFrame)->Apply(FrameArgs);
BENCHMARK(Visibility)->Apply(LightArgs);
BENCHMARK(LiteralVisibility)->Apply(LightArgs);
BENCHMARK(FirstVisibility)->Apply(FirstLightArgs);
BENCHMARK(SightTreesAtStartUp)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(
    benchmark::kMillisecond);

#ifdef ARCADE_HAVE_LIBTCOD
// libtcod's basic field of view over the same window cells, from the same cell, at the whole
// radius nearest to the light's square root, rock cells lit where they face the player.
void LibtcodFov(benchmark::State& state) {
    SetUpOpenWorld(static_cast<float>(state.range(0)), false);
    TCOD_Map* map = TCOD_map_new(80, 80);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) {
            const bool open = walls(camX + x, camY + y) == 0;
            TCOD_map_set_properties(map, x, y, open, open);
        }
    const int radius = static_cast<int>(std::lround(std::sqrt(light)));
    for (auto _ : state) {
        TCOD_map_compute_fov(map, playerX - camX, playerY - camY, radius, true, FOV_BASIC);
        benchmark::DoNotOptimize(TCOD_map_is_in_fov(map, 40, 30));
    }
    TCOD_map_delete(map);
}
BENCHMARK(LibtcodFov)->Apply(LightArgs);
#endif

}  // namespace

BENCHMARK_MAIN();
