// quorple played in its window for ten seconds beside a bare paced present loop of 640 x 480:
// frames, interval spread and CPU side by side. Needs an X display; relies on paced_support.h.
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
