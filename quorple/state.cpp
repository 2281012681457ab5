// quorple's program-wide variables, and the reset: the one place that gives their initial values.
// Relies on state.h.
#include "state.h"

int32_t heroX;
int32_t heroY;
int32_t facing;
int32_t animCounter;
int32_t airborne;
float fallSpeed;
int32_t stage;
int32_t collected;
int32_t score;
int32_t hiscore;
int32_t timeLeft;
int32_t driftCounter;
int32_t displayMode;
int32_t playing;
TChannelPtr musicChannel;
int32_t colorScheme;
int32_t musicMuted;

TIntGrid stageMap;
std::array<int32_t, 25> colorKeys;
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

// Zeroes the counters and drops every object; QuorpleMain calls this first, and CreateObjects must
// then rebuild the list, grid, images and sounds before any pass runs.
void ResetQuorpleState() {
    heroX = heroY = facing = animCounter = airborne = 0;
    fallSpeed = 0.0f;
    stage = collected = score = 0;
    // This best stays whenever ReadHiscore finds no usable file, and SaveHiscore writes only a
    // score strictly above it.
    hiscore = 50000;
    timeLeft = driftCounter = displayMode = playing = 0;
    musicChannel.reset();
    colorScheme = musicMuted = 0;
    stageMap = TIntGrid();
    colorKeys.fill(0);
    // Left null until CreateObjects, yet AddPickup and UpdatePickups dereference it.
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
