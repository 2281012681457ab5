// The one back buffer and drawing state of the layer.
// Relies on framebuffer.h; OpenDisplay resets both through ResetBackBuffer.
#include "framebuffer.h"

#include <algorithm>

namespace {
BackBuffer backBuffer;
DrawState drawState;
}  // namespace

BackBuffer& TheBackBuffer() { return backBuffer; }

DrawState& TheDrawState() { return drawState; }

void ResetBackBuffer(int width, int height) {
    backBuffer.width = std::max(width, 0);
    backBuffer.height = std::max(height, 0);
    backBuffer.pixels.assign(static_cast<size_t>(backBuffer.width) * backBuffer.height, 0xFF000000u);
    drawState = DrawState();
}
