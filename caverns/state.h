// caverns' program-wide variables and record types, declared once.
// Relies on the platform layer's shared objects and timers.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/platform.h"

// One kept cave while the caves are built: region number, size in cells and its first cell.
class TCave : public TObject {
public:
    int32_t ID = 0;
    int32_t Size = 0;
    int32_t X = 0;
    int32_t Y = 0;
    int Compare(const TObject& other) const override;
};

// One teleporter: its cell and where it sends the player; DestX -1 marks the exit.
class TTT : public TObject {
public:
    int32_t X = 0;
    int32_t Y = 0;
    int32_t DestX = 0;
    int32_t DestY = 0;
    static int32_t Create(int32_t x, int32_t y, int32_t destX, int32_t destY);
};

// One beast: its cell, 1 friendly or -1 hostile, and the clock reading its next move counts from.
class TBeast : public TObject {
public:
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Kind = 0;
    int32_t Timer = 0;
    int32_t Move(int32_t dx, int32_t dy);
    int32_t TOETEN();
    static int32_t Create(int32_t x, int32_t y, int32_t kind);
    static int32_t Update();
};

extern TIntGrid walls;   // 1 rock, 0 open
extern TIntGrid fog;     // 0 never seen, 1 lit, 2 remembered
extern TIntGrid labels;  // region numbers, 0 for rock
extern std::shared_ptr<TList<TTT>> teleporters;
extern std::shared_ptr<TList<TBeast>> beasts;
extern int32_t camX, camY;        // cell shown at the window's top-left corner
extern int32_t playerX, playerY;  // the player's cell
extern std::array<int32_t, 4> keyTimes;  // clock value of each arrow key's last step (code - 37)
extern float light;               // squared sight radius; below 0 loses
extern int32_t flashRed, flashGreen;

// Puts every variable back to its initial value (tests start from here).
void ResetCavernsState();
