// Stage maps: a 64 × 48 stage picture decoded through the back buffer into stageMap and its
// pickups, and the drawing of the grid's visible columns. Relies on colorKeys and the strips.
#include "routines.h"
#include "state.h"

namespace {

constexpr int32_t kMapWidth = 64;
constexpr int32_t kMapHeight = 48;
constexpr int32_t kFirstMapKey = 1;
constexpr int32_t kLastMapKey = 9;
constexpr int32_t kFirstStagePicture = 15;
constexpr int32_t kFirstTileFrame = 24;

// A random variant: base plus one draw in [0, span), summed in double and truncated.
int32_t RandomVariant(double base, double span) {
    return static_cast<int32_t>(base + RandomRange(span, 0.0));
}

// The action of one map key on the cell (x, y); only keys 1, 2, 3, 4 and 8 draw a random number.
void ApplyMapKey(int32_t key, int32_t x, int32_t y) {
    int32_t& cell = stageMap(x, y);
    switch (key) {
    case 1: cell = RandomVariant(0.0, 3.0); break;
    case 2: cell = RandomVariant(4.0, 2.0); break;
    case 3: cell = RandomVariant(6.0, 2.0); break;
    case 4: cell = RandomVariant(10.0, 3.0); break;
    case 5: cell = 8; break;
    case 6: cell = 9; break;
    case 7: cell = AddPickup(x, y); break;  // the pickup is placed before its 0 is written
    case 8:
        cell = RandomVariant(4.0, 2.0);
        AddPickup(x, y);
        break;
    case 9: cell = 3; break;
    default: break;
    }
}

// Every key equal to the pixel acts in key order, so where keys share a colour the last one's
// value stays, after all of their draws and pickups.
void DecodeCell(int32_t pixel, int32_t x, int32_t y) {
    stageMap(x, y) = 0;
    for (int32_t key = kFirstMapKey; key <= kLastMapKey; ++key)
        if (pixel == colorKeys[key]) ApplyMapKey(key, x, y);
}

}  // namespace

// The picture is drawn over the pass's scene and read back, so its transparent pixels decode as
// whatever the pass drew there, and its colours compare equal with keys read the same way.
void DecodeStageMap(int32_t n) {
    DrawFrame(screenStrip, 0, 0, n + kFirstStagePicture);
    TPixmapPtr picture = CapturePixmap(0, 0, kMapWidth, kMapHeight);
    for (int32_t y = 0; y < kMapHeight; ++y)
        for (int32_t x = 0; x < kMapWidth; ++x) DecodeCell(picture->ReadPixel(x, y), x, y);
}

// Nine columns from the one under the play area's left edge, all 48 rows; columns outside the
// grid (only reachable with an offset the view never makes) are skipped rather than read.
void DrawTiles(int32_t ox, int32_t oy) {
    int32_t firstColumn = ox / -8;
    for (int32_t row = 0; row < kMapHeight; ++row)
        for (int32_t column = firstColumn; column <= firstColumn + 8; ++column) {
            if (!stageMap.Contains(column, row)) continue;
            DrawFrame(tileStrip, static_cast<float>(ox + 8 * column),
                      static_cast<float>(oy + 8 * row), stageMap(column, row) + kFirstTileFrame);
        }
}
