// Benchmarks of caverns' world building: a whole new world, and the cave automaton against the same
// rules counted cell by cell. Relies on the headless backend for the clock and the generator.
#include <benchmark/benchmark.h>

#include <memory>

#include "literal_cave.h"
#include "platform/headless.h"
#include "routines.h"

namespace {

void BM_NewWorld(benchmark::State& state) {
    HeadlessReset(1000);
    ResetCavernsState();
    for (auto _ : state) {
        teleporters = std::make_shared<TList<TTT>>();
        beasts = std::make_shared<TList<TBeast>>();
        HeadlessAdvanceClock(1);  // a new seed every time, as the game's clock gives
        NewWorld();
        benchmark::DoNotOptimize(walls.Data());
    }
}
BENCHMARK(BM_NewWorld)->Unit(benchmark::kMillisecond);

// The labelling, caves, chain and beasts of one generated world, built again and again.
void BM_BuildCaves(benchmark::State& state) {
    HeadlessReset(1000);
    ResetCavernsState();
    SeedRandom(1000);
    walls = GenerateCave(kWorldSize, kWorldSize);
    for (auto _ : state) {
        labels = TIntGrid(kWorldSize, kWorldSize);
        teleporters = std::make_shared<TList<TTT>>();
        beasts = std::make_shared<TList<TBeast>>();
        benchmark::DoNotOptimize(BuildCaves());
    }
}
BENCHMARK(BM_BuildCaves)->Unit(benchmark::kMillisecond);

template <TIntGrid (*Generate)(int32_t, int32_t)>
void BM_Generate(benchmark::State& state) {
    HeadlessReset(0);
    int32_t seed = 0;
    for (auto _ : state) {
        SeedRandom(++seed);
        TIntGrid grid = Generate(kWorldSize, kWorldSize);
        benchmark::DoNotOptimize(grid.Data());
    }
}
BENCHMARK_TEMPLATE(BM_Generate, GenerateCave)->Name("BM_GenerateCave")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Generate, LiteralGenerateCave)
    ->Name("BM_GenerateCaveLiteral")
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
