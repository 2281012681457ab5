// The visibility walked cell by cell exactly as designed: every window cell's line first, then its
// distance by RealPower. The agreement test and the sight benchmark hold the game's version to it.
#pragma once

#include <cstdint>

#include "routines.h"

inline void LiteralUpdateVisibility() {
    const int32_t fromX = IntMax(camX, 0), toX = IntMin(camX + 80, kWorldSize) - 1;
    const int32_t fromY = IntMax(camY, 0), toY = IntMin(camY + 80, kWorldSize) - 1;
    for (int32_t x = fromX; x <= toX; ++x)
        for (int32_t y = fromY; y <= toY; ++y) {
            bool seen = false;
            if (!LineBlocked(playerX, playerY, x, y)) {
                const double d2 = RealPower(playerX - x, 2.0) + RealPower(playerY - y, 2.0);
                seen = d2 < static_cast<double>(light);
            }
            if (seen) fog(x, y) = 1;
            else if (fog(x, y) == 1) fog(x, y) = 2;
        }
}
