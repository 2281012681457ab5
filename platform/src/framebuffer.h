// The back buffer and drawing state that every drawing call shares; internal to the layer.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

struct DrawState {
    uint8_t r = 255, g = 255, b = 255;
    float originX = 0, originY = 0;
    float scaleX = 1, scaleY = 1;
    float rotation = 0;
};

struct BackBuffer {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // ARGB, opaque; black is 0xFF000000

    // Pixel (x, y) of the buffer. A pointer formed outside it is undefined even if nothing is
    // written through it, so builds with assertions (the sanitizer tree) stop there.
    uint32_t* At(int x, int y) {
        assert(x >= 0 && y >= 0 && x < width && y < height);
        return pixels.data() + static_cast<size_t>(y) * width + x;
    }
};

BackBuffer& TheBackBuffer();
DrawState& TheDrawState();

// Resizes the back buffer to black and resets the drawing state (a new display).
void ResetBackBuffer(int width, int height);
