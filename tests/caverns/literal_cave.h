// The cave automaton with every window counted cell by cell, the yardstick of GenerateCave's tests
// and benchmark. Relies on the platform's random generator and integer grid.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <utility>

#include "platform/platform.h"

// One pass: the window of reach 1 (passes 1 to 4) or 0 (passes 5 to 7) around each interior cell,
// cut at the grid's edge; near counts the 3 × 3 block, total the whole window.
inline void LiteralSmoothCave(const TIntGrid& current, TIntGrid& next, int32_t pass) {
    const int32_t w = current.Width(), h = current.Height();
    const int32_t r = pass <= 4 ? 1 : 0;
    for (int32_t y = 1; y <= h - 2; ++y)
        for (int32_t x = 1; x <= w - 2; ++x) {
            int32_t total = 0, near = 0;
            for (int32_t i = std::max(x - 1 - r, 0); i <= std::min(x + 1 + r, w - 1); ++i)
                for (int32_t j = std::max(y - 1 - r, 0); j <= std::min(y + 1 + r, h - 1); ++j) {
                    if (current(i, j) != 1) continue;
                    ++total;
                    if (std::abs(i - x) < 2 && std::abs(j - y) < 2) ++near;
                }
            if (pass <= 4) next(x, y) = near >= 5 || total <= 2 ? 1 : 0;
            else next(x, y) = near >= 6 ? 1 : 0;
        }
}

// The random fill, the rock frame and the seven passes.
inline TIntGrid LiteralGenerateCave(int32_t w, int32_t h) {
    TIntGrid current(w, h), next(w, h);
    for (int32_t y = 1; y <= h - 2; ++y)
        for (int32_t x = 1; x <= w - 2; ++x) current(x, y) = RandomRange(1.0, 0.0) <= 0.5 ? 1 : 0;
    for (int32_t x = 0; x <= w - 1; ++x)
        current(x, 0) = current(x, h - 1) = next(x, 0) = next(x, h - 1) = 1;
    for (int32_t y = 0; y <= h - 1; ++y)
        current(0, y) = current(w - 1, y) = next(0, y) = next(w - 1, y) = 1;
    for (int32_t pass = 1; pass <= 7; ++pass) {
        LiteralSmoothCave(current, next, pass);
        std::swap(current, next);
    }
    return current;
}
