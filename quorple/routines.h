// quorple's routines, one per step of start-up or of a frame, in the files named beside them.
// All work on the program-wide variables of state.h.
#pragma once

#include <cstdint>

// startup.cpp: the main routine, the display menu, the objects and the colour keys.
void QuorpleMain();
// Shows the menu until a display variant is chosen; sets displayMode and the main routine's
// renderer slot (0 to 3) and colour depth (0 a window, 32 full screen).
void RunDisplayMenu(int32_t& rendererSlot, int32_t& colorDepth);
void CreateObjects();
void ReadColorKeys();

// frameloop.cpp: the frame loop, its two passes, the collision probe and the digits.
[[noreturn]] void RunFrameLoop();
void TitlePass();
void PlayPass();
// Walking, gravity, the vertical step, the airborne frame and the jump of one play pass, from the
// key values that pass read. Draws nothing, so searches can drive the game's own movement.
void MoveHero(int32_t rightHeld, int32_t leftHeld, int32_t upPresses);
// Where the view stands for the hero at (heroX, heroY): a world point (wx, wy) shows on the
// screen at (wx + ox, wy + oy), the hero's frame at (heroScreenX, heroScreenY).
struct TView {
    int32_t ox, oy;
    int32_t heroScreenX, heroScreenY;
};
TView PlaceView();
int32_t IsSolidAt(int32_t x, int32_t y);
void DrawNumber(int32_t value, int32_t x, int32_t y, int32_t firstFrame, int32_t count);

// endframe.cpp: the end of every frame.
void EndFrame();
void RecolorFrame();

// pickups.cpp
int32_t AddPickup(int32_t column, int32_t row);
void UpdatePickups(int32_t ox, int32_t oy);

// stagemap.cpp
void DecodeStageMap(int32_t n);
void DrawTiles(int32_t ox, int32_t oy);

// stageflow.cpp
void EnterStage(int32_t n);

// hiscore.cpp: the read at start-up and the save at a stage change.
void ReadHiscore();
void SaveHiscore();

// backdrop.cpp
void DrawBackdrop(int32_t scrollX, int32_t scrollY);
