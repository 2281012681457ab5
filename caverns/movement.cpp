// caverns' arrow keys with key repeat, the player's step through teleporters onto beasts, and the
// camera that follows the player. Relies on the platform's keys and clock, and on walls and lists.
#include <algorithm>
#include <memory>

#include "routines.h"

namespace {

// A held key steps again only when more than this many milliseconds passed since its last step.
constexpr int32_t kKeyRepeatMs = 125;
// The camera's dead zone (player minus camera, bounds included) and its speed per pass.
constexpr int32_t kDeadZoneLeft = 30, kDeadZoneRight = 50;
constexpr int32_t kDeadZoneTop = 25, kDeadZoneBottom = 35;
constexpr int32_t kCameraSpeed = 3;

// The camera's move on one axis for the player's offset from it.
int32_t CameraStep(int32_t offset, int32_t low, int32_t high) {
    if (offset < low) return std::max(offset - low, -kCameraSpeed);
    if (offset > high) return std::min(offset - high, kCameraSpeed);
    return 0;
}

// Sends the player through the first teleporter on their cell; the exit wins the game.
void TakeTeleporter() {
    // Held here: a win replaces the list while the walk still stands in it.
    std::shared_ptr<TList<TTT>> walked = teleporters;
    for (const std::shared_ptr<TTT>& teleporter : *walked) {
        if (teleporter->X != playerX || teleporter->Y != playerY) continue;
        playerX = teleporter->DestX;
        playerY = teleporter->DestY;
        if (playerX < 0) EndRound("YOU WON");
        return;
    }
}

// Touches every beast on the player's cell, in list order; friendly ones leave the list meanwhile.
void TouchBeasts() {
    std::shared_ptr<TList<TBeast>> walked = beasts;
    for (const std::shared_ptr<TBeast>& beast : *walked)
        if (beast->X == playerX && beast->Y == playerY) beast->TOETEN();
}

}  // namespace

int32_t MsSince(int32_t since) {
    const uint32_t now = static_cast<uint32_t>(MillisecondClock());
    return static_cast<int32_t>(now - static_cast<uint32_t>(since));
}

int32_t KeyRepeat(int32_t code) {
    int32_t& lastStep = keyTimes[code - kKeyLeft];
    int32_t answer = KeyPressCount(code);
    // The held state is asked only once the interval has run out.
    if (answer == 0 && MsSince(lastStep) > kKeyRepeatMs) answer = KeyHeld(code);
    if (answer == 0) return 0;
    lastStep = MillisecondClock();
    return 1;
}

void HandleInput() {
    // Both horizontal keys are always asked; the vertical ones only when there is no horizontal
    // step, so their presses wait for a later pass.
    int32_t right = KeyRepeat(kKeyRight);
    int32_t left = KeyRepeat(kKeyLeft);
    if (right - left != 0) {
        MovePlayer(right - left, 0);
    } else {
        int32_t down = KeyRepeat(kKeyDown);
        int32_t up = KeyRepeat(kKeyUp);
        if (down - up != 0) MovePlayer(0, down - up);
    }
    FollowCamera();
}

void MovePlayer(int32_t dx, int32_t dy) {
    if (walls(playerX + dx, playerY + dy) != 0) return;
    playerX += dx;
    playerY += dy;
    TakeTeleporter();
    TouchBeasts();
}

void FollowCamera() {
    camX += CameraStep(playerX - camX, kDeadZoneLeft, kDeadZoneRight);
    camY += CameraStep(playerY - camY, kDeadZoneTop, kDeadZoneBottom);
}
