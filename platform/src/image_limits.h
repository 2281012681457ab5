// The size limit shared by every image and pixmap the layer makes; internal to the layer.
// Relies on nothing.
#pragma once

#include <cstdint>

// No picture of ours comes near this; a bad call is refused instead of asking for gigabytes.
constexpr int64_t kMaxImagePixels = int64_t{1} << 26;

// For sizes of 0 or more; the frame is checked first so the product can't overflow.
inline bool WithinImageLimit(int width, int height, int frames = 1) {
    const int64_t framePixels = static_cast<int64_t>(width) * height;
    return framePixels <= kMaxImagePixels && framePixels * frames <= kMaxImagePixels;
}
