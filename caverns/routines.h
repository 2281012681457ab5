// caverns' routines, one per step of start-up or of a frame, in the files named beside them.
// All work on the program-wide variables of state.h.
#pragma once

#include <cstdint>
#include <string>

#include "state.h"

// The world's size in cells, each way.
constexpr int32_t kWorldSize = 256;

// loop.cpp: start-up, the frame loop and the end of a game.
void CavernsMain();
void EndRound(const std::string& text);

// movement.cpp: arrow keys with key repeat, the player's step, teleporters and the camera.
int32_t KeyRepeat(int32_t code);
void HandleInput();
void MovePlayer(int32_t dx, int32_t dy);
// Moves the camera toward the player, at most 3 cells per axis, until the player is in the dead zone.
void FollowCamera();
// Milliseconds from the clock reading `since` to now, wrapping in 32 bits and read as signed.
int32_t MsSince(int32_t since);

// world.cpp: a new world and the cave automaton.
void NewWorld();
TIntGrid GenerateCave(int32_t w, int32_t h);
// One smoothing pass (1 to 7) of the automaton: reads current, writes next's interior only.
void SmoothCave(const TIntGrid& current, TIntGrid& next, int32_t pass);

// caves.cpp: region labelling and the caves with their teleporter chain (also TCave, TTT).
int32_t FloodFill(int32_t x, int32_t y, int32_t id);
// False, with nothing built, when walls holds no cave; true once the whole level stands.
bool BuildCaves();

// visibility.cpp: the view window (columns x0..x1, rows y0..y1, clipped to the grid), the light
// and the line of sight.
struct TViewWindow {
    int32_t x0, y0, x1, y1;
};
TViewWindow ViewWindow();
void UpdateVisibility();
// Builds the sight trees of every band of lights; start-up calls it before the first world.
void BuildSightTrees();
int32_t LineBlocked(int32_t x0, int32_t y0, int32_t x1, int32_t y1);

// drawing.cpp
void DrawWorld();

// beasts.cpp: TBeast's operations.
