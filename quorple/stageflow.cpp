// Stage changes: EnterStage builds the stage it enters, saves the best score, puts the hero at the
// start and shows the stage screen until Enter. Relies on the map, save and end-of-frame routines.
#include "routines.h"
#include "state.h"

namespace {

constexpr int32_t kStageTime = 18000;  // five minutes of play passes
constexpr int32_t kPromptFrame = 5;
constexpr int32_t kScreenFrameOffset = 5;  // screen of stage value s is frame s + 5

// No music plays on a stage screen; the next pass starts the right one from its beginning.
void StopMusic() {
    if (musicChannel) musicChannel->Stop();
    musicChannel.reset();
}

// The counters and the hero's start of every stage; airborne carries over on purpose, so a hero
// that left a stage in the air lands with a sound on the next.
void ResetStageStart() {
    collected = 0;
    timeLeft = kStageTime;
    heroX = 16;
    heroY = 360;
    fallSpeed = 1.0f;
    facing = 0;
}

// Shows the screen of the stage value now set, with its blinking prompt, until Enter is pressed.
void RunStageScreen() {
    for (;;) {
        ClearFrame();
        DrawFrame(screenStrip, 0, 0, stage + kScreenFrameOffset);
        if (stage > 7) playing = 0;
        if (stage < 3) score = 0;
        if (animCounter & 16) DrawFrame(screenStrip, 0, 0, kPromptFrame);
        EndFrame();
        if (KeyPressCount(kKeyEnter) != 0) return;
    }
}

}  // namespace

// The map is decoded before the save and the resets, over the scene the calling pass drew.
void EnterStage(int32_t n) {
    StopMusic();
    stage = n;
    pickupList->Clear();
    DecodeStageMap(stage);
    SaveHiscore();
    ResetStageStart();
    ClearKeyStates();  // an Enter pressed during play must not leave the screen at once
    stage = stage + 1;
    RunStageScreen();
    StartSound(pickupSound);
}
