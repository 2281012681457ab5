// caverns run in its window for ten seconds beside a bare loop that only presents an 800 × 600
// frame at once and waits on the same 60 Hz ticker through the same renderer: frames per second
// (about 62 from the 16 ms ticker), the spread of the intervals and the CPU used, side by side.
// Needs an X display (scripts/measure-paced.sh). Relies on paced_support.h.
#include "paced_support.h"
#include "routines.h"

namespace {

void CavernsPaced(benchmark::State& state) {
    MeasureSideBySide(state, CavernsMain, AfterFirstSecond, BareLoopTicked800x600);
}
BENCHMARK(CavernsPaced)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
