// quorple's program-wide variables, declared once; every routine of the game reads and writes them.
// Relies on the platform layer's shared objects, images and sounds.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/platform.h"

// One pickup: world pixels of its top-left corner and the number of play passes it was updated in.
class SPR : public TObject {
public:
    int32_t X = 0;
    int32_t Y = 0;
    int32_t A = 0;
};

extern int32_t heroX;         // world pixels, left edge of the hero's 16 × 16 frame
extern int32_t heroY;         // world pixels, top edge
extern int32_t facing;        // 0 right, 1 left (drawn mirrored)
extern int32_t animCounter;   // frames; walk cycle, title bobbing, blinking prompts
extern int32_t airborne;      // 1 after a vertical step that met no solid cell, and from a jump on
extern float fallSpeed;       // pixels per pass, positive downwards; 32-bit on purpose
extern int32_t stage;         // stage value 0..9
extern int32_t collected;     // pickups collected on this stage
extern int32_t score;
extern int32_t hiscore;
extern int32_t timeLeft;      // play passes left on this stage
extern int32_t driftCounter;  // frames; drifts the cloud layer
extern int32_t displayMode;   // 0 ten times, 1 for 16:9, 2 unscaled
extern int32_t playing;       // 0 title passes, 1 play passes
extern TChannelPtr musicChannel;
extern int32_t colorScheme;   // 0 the sheet's colours, 1..3 four-colour schemes
extern int32_t musicMuted;

extern TIntGrid stageMap;                 // 64 × 48 cell values; solid above 5
extern std::array<int32_t, 25> colorKeys; // ARGB colour keys read from the sheet
extern std::shared_ptr<TList<SPR>> pickupList;
extern TImagePtr screenCopy;
extern TImagePtr digitsStrip;
extern TImagePtr heroStrip;
extern TImagePtr screenStrip;
extern TImagePtr tileStrip;
extern TSoundPtr pickupSound;
extern TSoundPtr jumpSound;
extern TSoundPtr landSound;
extern TSoundPtr titleMusic;
extern TSoundPtr gameMusic;

// Puts every variable back to its initial value and drops every object; the game's start and the
// tests start from here.
void ResetQuorpleState();
