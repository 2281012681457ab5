// caverns' routines, one per step of start-up or of a frame, in the files named beside them.
// All work on the program-wide variables of state.h.
#pragma once

#include <cstdint>
#include <string>

#include "state.h"

// loop.cpp: start-up, the frame loop and the end of a game.
void CavernsMain();
void EndRound(const std::string& text);

// movement.cpp: arrow keys with key repeat, the player's step, teleporters and the camera.
int32_t KeyRepeat(int32_t code);
void HandleInput();
void MovePlayer(int32_t dx, int32_t dy);

// world.cpp: a new world and the cave automaton.
void NewWorld();
TIntGrid GenerateCave(int32_t w, int32_t h);

// caves.cpp: region labelling and the caves with their teleporter chain (also TCave, TTT).
int32_t FloodFill(int32_t x, int32_t y, int32_t id);
void BuildCaves();

// visibility.cpp
void UpdateVisibility();
int32_t LineBlocked(int32_t x0, int32_t y0, int32_t x1, int32_t y1);

// drawing.cpp
void DrawWorld();

// beasts.cpp: TBeast's operations.
