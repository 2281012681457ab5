// caverns' program-wide variables and record types, declared once.
// Relies on the platform layer's shared objects and timers.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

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

// From a player inside the 80-cell view window, every window cell lies at most kSightReach cells
// each way; the square of cells a frame's sight reads and writes is kSightSide cells on a side.
constexpr int32_t kSightReach = 79;
constexpr int32_t kSightSide = 2 * kSightReach + 1;

// One node of a sight tree: a cell of one or more lines from the player that all pass the same
// cells before it. The tree is laid out depth first: the node's subtree, the cells of those lines
// further on, follows it up to subtreeEnd.
struct TSightNode {
    int16_t cell;         // the cell in the square, counted from the player's
    uint16_t nearestEnd;  // the least squared distance of a line ending here or below
    uint32_t end : 1;     // the line to this very cell is the path that leads here
    uint32_t subtreeEnd : 31;
};

// One frame's square around the player, stored row by row: rock where walls has rock and outside
// the window, and the cells seen.
struct TSightSquare {
    uint8_t rock[kSightSide * kSightSide];
    uint8_t seen[kSightSide * kSightSide];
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
// The sight trees of the bands of lights (visibility.cpp), empty until built at start-up or
// first needed; how many trees were built since the reset, so that a frame that had to build one
// shows; and the square that a frame's sight works in.
extern std::vector<std::vector<TSightNode>> sightTrees;
extern int32_t sightTreesBuilt;
extern TSightSquare sightSquare;

// Puts every variable back to its initial value; the game's start and the tests start from here.
void ResetCavernsState();
// Puts back what every round starts from: the light and empty lists of teleporters and beasts.
void ResetRoundState();
