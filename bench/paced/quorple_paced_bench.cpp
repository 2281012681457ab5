// quorple played paced in its window for ten seconds beside a bare loop that only presents a
// 640 × 480 frame at the same pace through the same renderer: frames per second, the spread of
// the intervals and the CPU used, side by side. Needs an X display (scripts/measure-paced.sh).
// Relies on paced_support.h and the game's state (state.h) to know where the program stands.
#include "paced_support.h"
#include "routines.h"
#include "state.h"

namespace {

// The menu's window variant, then Enter through the title and the two opening screens; measured
// from the first play pass of the first stage on, with the hero walking right.
bool InPlay(int) {
    if (animCounter == 0) {  // no frame of the game's loop yet: the menu
        TapKey(kKey2);
        return false;
    }
    bool onStageScreen = playing == 1 && timeLeft == 18000;
    if (playing == 0 || onStageScreen || stage < 2) {
        TapKey(kKeyEnter);
        return false;
    }
    HoldKey(kKeyRight);
    return true;
}

void QuorplePaced(benchmark::State& state) {
    MeasureSideBySide(state, QuorpleMain, InPlay, BareLoopPaced640x480);
}
BENCHMARK(QuorplePaced)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
