// The visibility walked cell by cell exactly as designed, on a line walk of its own: every window
// cell's line first, then its distance by RealPower. The agreement test and the sight benchmark
// hold the game's version to it; nothing here calls the game's walk.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "routines.h"

// 1 when the walk from (x0, y0) towards (x1, y1) meets rock strictly between the two, else 0: the
// walk's steps written out one by one, kept apart from the game's own.
inline int32_t LiteralLineBlocked(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const int32_t dx = x1 - x0, dy = y1 - y0;
    const int32_t sx = dx > 0 ? 1 : dx < 0 ? -1 : 0;
    const int32_t sy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
    int32_t longer = std::abs(dy), shorter = std::abs(dx), straightX = 0, straightY = sy;
    if (std::abs(dx) > std::abs(dy)) {
        longer = std::abs(dx);
        shorter = std::abs(dy);
        straightX = sx;
        straightY = 0;
    }
    int32_t err = longer / 2;
    int32_t x = x0, y = y0;
    for (int32_t step = 1; step <= longer; ++step) {
        err = err - shorter;
        if (err < 0) {
            err = err + longer;
            x = x + sx;
            y = y + sy;
        } else {
            x = x + straightX;
            y = y + straightY;
        }
        if (x == x1 && y == y1) return 0;
        if (walls(x, y) != 0) return 1;
    }
    return 0;
}

inline void LiteralUpdateVisibility() {
    const int32_t fromX = IntMax(camX, 0), toX = IntMin(camX + 80, kWorldSize) - 1;
    const int32_t fromY = IntMax(camY, 0), toY = IntMin(camY + 80, kWorldSize) - 1;
    for (int32_t x = fromX; x <= toX; ++x)
        for (int32_t y = fromY; y <= toY; ++y) {
            bool seen = false;
            if (LiteralLineBlocked(playerX, playerY, x, y) == 0) {
                const double d2 = RealPower(playerX - x, 2.0) + RealPower(playerY - y, 2.0);
                seen = d2 < static_cast<double>(light);
            }
            if (seen) fog(x, y) = 1;
            else if (fog(x, y) == 1) fog(x, y) = 2;
        }
}
