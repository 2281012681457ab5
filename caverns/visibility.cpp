// Light, line of sight and fog of war: which cells of the view window the player sees this frame.
// Relies on walls, fog, light, the player's cell and the camera of state.h.
#include <algorithm>
#include <cmath>

#include "routines.h"

namespace {

constexpr int32_t kViewCells = 80;  // the window's width and height in cells before clipping

enum : int32_t { kUnseen = 0, kLit = 1, kRemembered = 2 };

// True when a cell dx columns and dy rows from the player lies inside the light: strictly, and
// with light widened to double so that a float such as 110.1 compares as it is stored.
bool WithinLight(int32_t dx, int32_t dy) {
    return RealPower(dx, 2.0) + RealPower(dy, 2.0) < static_cast<double>(light);
}

// The largest row distance lit in a column dx from the player, or -1 when none is; never more
// than cap. The rounded sqrt never falls short of the answer but may land on it when the room
// left is a whole square, which the exact test then steps back from.
int32_t LitReach(int32_t dx, int32_t cap) {
    if (!WithinLight(dx, 0)) return -1;  // also catches light <= 0 and a NaN light
    if (WithinLight(dx, cap)) return cap;
    const double room = static_cast<double>(light) - static_cast<double>(dx * dx);  // above 0 here
    int32_t reach = std::clamp(static_cast<int32_t>(std::sqrt(room)), 0, cap);
    while (reach > 0 && !WithinLight(dx, reach)) --reach;
    return reach;
}

// A cell not seen this frame: lit becomes remembered, unseen and remembered stay.
void Unsee(int32_t x, int32_t y) {
    int32_t& state = fog(x, y);
    if (state == kLit) state = kRemembered;
}

void UnseeRows(int32_t x, int32_t fromY, int32_t toY) {
    for (int32_t y = fromY; y <= toY; ++y) Unsee(x, y);
}

}  // namespace

TViewWindow ViewWindow() {
    return {std::max(camX, 0), std::max(camY, 0), std::min(camX + kViewCells, walls.Width()) - 1,
            std::min(camY + kViewCells, walls.Height()) - 1};
}

// A cell at or beyond the light is never seen whatever its line, so only the window's cells inside
// the disc are walked; the result is the same as walking every cell of the window.
void UpdateVisibility() {
    const TViewWindow window = ViewWindow();
    for (int32_t x = window.x0; x <= window.x1; ++x) {
        const int32_t reach = LitReach(x - playerX, walls.Height());
        const int32_t litFrom = std::max(window.y0, playerY - reach);
        const int32_t litTo = std::min(window.y1, playerY + reach);
        if (reach < 0 || litFrom > litTo) {
            UnseeRows(x, window.y0, window.y1);
            continue;
        }
        UnseeRows(x, window.y0, litFrom - 1);
        for (int32_t y = litFrom; y <= litTo; ++y) {
            if (LineBlocked(playerX, playerY, x, y)) Unsee(x, y);
            else fog(x, y) = kLit;
        }
        UnseeRows(x, litTo + 1, window.y1);
    }
}

// A Bresenham walk from the first cell towards the second that tests the cells strictly between
// them. It depends on its direction: the walk from A to B may pass other cells than B to A.
int32_t LineBlocked(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const int32_t dx = x1 - x0, dy = y1 - y0;
    const int32_t sx = IntSign(dx), sy = IntSign(dy);
    const bool xMajor = IntAbs(dx) > IntAbs(dy);
    const int32_t longSide = xMajor ? IntAbs(dx) : IntAbs(dy);
    const int32_t shortSide = xMajor ? IntAbs(dy) : IntAbs(dx);
    const int32_t straightX = xMajor ? sx : 0, straightY = xMajor ? 0 : sy;
    int32_t err = longSide / 2;
    int32_t x = x0, y = y0;
    for (int32_t step = 1; step <= longSide; ++step) {
        err -= shortSide;
        if (err < 0) {
            err += longSide;
            x += sx;
            y += sy;
        } else {
            x += straightX;
            y += straightY;
        }
        if (x == x1 && y == y1) return 0;
        if (walls(x, y) != 0) return 1;
    }
    return 0;
}
