// Helpers of the visibility, drawing and beast tests: open rooms, fog counts, squares read back
// from the frame and seeds that make the random walk take chosen steps.
// Relies on support.h, the headless back buffer and the game's state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "routines.h"
#include "support.h"

// Rows of text for a room of open cells inside a one-cell rock frame.
inline std::vector<std::string> OpenRoomArt(int width, int height) {
    std::vector<std::string> rows(height, "#" + std::string(width - 2, '.') + "#");
    rows.front() = rows.back() = std::string(width, '#');
    return rows;
}

inline int CountFog(int32_t state) {
    int count = 0;
    for (int y = 0; y < fog.Height(); ++y)
        for (int x = 0; x < fog.Width(); ++x) count += fog(x, y) == state;
    return count;
}

inline uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | r << 16 | g << 8 | b; }

// The colour of the 10 x 10 square of cell (x, y) under the current camera when the whole square
// has one colour, else 0 (no frame pixel is 0: they are all opaque).
inline uint32_t SquareColour(int32_t x, int32_t y) {
    const int left = 10 * (x - camX), top = 10 * (y - camY);
    const uint32_t* pixels = BackBufferPixels();
    const uint32_t first = pixels[top * BackBufferWidth() + left];
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 10; ++i)
            if (pixels[(top + j) * BackBufferWidth() + left + i] != first) return 0;
    return first;
}

// Seeds the generator so that the next draws of RandomInt(-1, 1) are exactly these, in this order;
// false when no seed tried gives them.
inline bool SeedForSteps(const std::vector<int32_t>& draws) {
    for (int32_t seed = 1; seed < 1000000; ++seed) {
        SeedRandom(seed);
        bool match = true;
        for (int32_t draw : draws) match = match && RandomInt(-1, 1) == draw;
        if (!match) continue;
        SeedRandom(seed);
        return true;
    }
    return false;
}
