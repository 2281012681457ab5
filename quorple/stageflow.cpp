// Placeholder until the stage flow is written: enters the stage without a screen.
#include "routines.h"
#include "state.h"

void EnterStage(int32_t n) {
    musicChannel.reset();
    stage = n + 1;
    collected = 0;
    timeLeft = 18000;
    heroX = 16;
    heroY = 360;
    fallSpeed = 1.0f;
    facing = 0;
    if (stage > 7) playing = 0;
}
