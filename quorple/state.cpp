// Definitions and initial values of quorple's program-wide variables.
// Relies on state.h.
#include "state.h"

int32_t heroX = 0;
int32_t heroY = 0;
int32_t facing = 0;
int32_t animCounter = 0;
int32_t airborne = 0;
float fallSpeed = 0.0f;
int32_t stage = 0;
int32_t collected = 0;
int32_t score = 0;
int32_t hiscore = 50000;
int32_t timeLeft = 0;
int32_t driftCounter = 0;
int32_t displayMode = 0;
int32_t playing = 0;
TChannelPtr musicChannel;
int32_t colorScheme = 0;
int32_t musicMuted = 0;

TIntGrid stageMap;
std::array<int32_t, 25> colorKeys{};
std::shared_ptr<TList<SPR>> pickupList;
TImagePtr screenCopy;
TImagePtr digitsStrip;
TImagePtr heroStrip;
TImagePtr screenStrip;
TImagePtr tileStrip;
TSoundPtr pickupSound;
TSoundPtr jumpSound;
TSoundPtr landSound;
TSoundPtr titleMusic;
TSoundPtr gameMusic;

void ResetQuorpleState() {
    heroX = heroY = facing = animCounter = airborne = 0;
    fallSpeed = 0.0f;
    stage = collected = score = 0;
    hiscore = 50000;
    timeLeft = driftCounter = displayMode = playing = 0;
    musicChannel.reset();
    colorScheme = musicMuted = 0;
    stageMap = TIntGrid();
    colorKeys.fill(0);
    pickupList.reset();
    screenCopy.reset();
    digitsStrip.reset();
    heroStrip.reset();
    screenStrip.reset();
    tileStrip.reset();
    pickupSound.reset();
    jumpSound.reset();
    landSound.reset();
    titleMusic.reset();
    gameMusic.reset();
}
