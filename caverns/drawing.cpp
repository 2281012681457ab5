// Drawing the world: seen cells, teleporters, beasts on lit cells and the player as 10-pixel
// squares around the camera, then the fade of the touch flash. Relies on state.h and the platform.
#include "routines.h"

namespace {

constexpr int32_t kCellPixels = 10;

void FillCell(int32_t x, int32_t y) {
    FillRect(static_cast<float>(kCellPixels * x), static_cast<float>(kCellPixels * y),
             kCellPixels, kCellPixels);
}

// Open cells are a quarter bright, rock full; remembered cells half that. The flash tints lit
// cells only, and rock already at 255 can't show it: the platform clamps the sums.
void DrawCell(int32_t x, int32_t y) {
    const int32_t state = fog(x, y);
    if (state == 0) return;
    const int32_t base = 255 / (4 - 3 * walls(x, y));
    const int32_t v = base / (state == 1 ? 1 : 2);
    if (state == 1) SetDrawColor(v + flashRed, v + flashGreen, v);
    else SetDrawColor(v, v, v);
    FillCell(x, y);
}

void DrawSeenCells() {
    const TViewWindow window = ViewWindow();
    for (int32_t x = window.x0; x <= window.x1; ++x)
        for (int32_t y = window.y0; y <= window.y1; ++y) DrawCell(x, y);
}

// Teleporters show wherever they lie, also in darkness never explored.
void DrawTeleporters() {
    SetDrawColor(128, 0, 255);
    for (const auto& teleporter : *teleporters) FillCell(teleporter->X, teleporter->Y);
}

// Friendly beasts orange, hostile ones black, and only on cells lit this frame.
void DrawBeasts() {
    for (const auto& beast : *beasts) {
        SetDrawColor(128 * beast->Kind + 128, 64 * beast->Kind + 64, 0);
        if (fog(beast->X, beast->Y) == 1) FillCell(beast->X, beast->Y);
    }
}

}  // namespace

void DrawWorld() {
    SetDrawOrigin(static_cast<float>(-kCellPixels * camX), static_cast<float>(-kCellPixels * camY));
    DrawSeenCells();
    DrawTeleporters();
    DrawBeasts();
    SetDrawColor(255, 255, 0);
    FillCell(playerX, playerY);
    flashRed = IntMax(0, flashRed - 3);
    flashGreen = IntMax(0, flashGreen - 3);
}
