// caverns in its window for ten seconds beside a bare ticked present loop of 800 x 600: frames,
// interval spread and CPU side by side. Needs an X display; relies on paced_support.h.
#include "paced_support.h"
#include "routines.h"

namespace {

void CavernsPaced(benchmark::State& state) {
    MeasureSideBySide(state, CavernsMain, AfterFirstSecond, BareLoopTicked800x600);
}
BENCHMARK(CavernsPaced)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
