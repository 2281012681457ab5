// The parallax backdrop: a sky chosen by the stage, its copy turned by 180 degrees, and three
// layers scrolling at fractions of the view. Relies on screenStrip, stage and driftCounter.
#include "routines.h"
#include "state.h"

namespace {

constexpr int32_t kFirstSkyFrame = 24;
constexpr int32_t kFarLayerFrame = 4;
constexpr int32_t kMiddleLayerFrame = 27;
constexpr int32_t kNearLayerFrame = 3;
constexpr int32_t kLayerWidth = 64;

// Skies 24 to 26, two stage values to a sky from stage value 2 on.
int32_t SkyFrame() {
    int32_t k = stage / 2 - 1;
    if (k < 0) k = 0;
    if (k > 2) k = 2;
    return kFirstSkyFrame + k;
}

// x lies in 0..63, so the copy at x and the one a layer's width to its left span the play area.
void DrawLayerTwice(int32_t frame, int32_t x, int32_t y) {
    DrawFrame(screenStrip, static_cast<float>(x), static_cast<float>(y), frame);
    DrawFrame(screenStrip, static_cast<float>(x - kLayerWidth), static_cast<float>(y), frame);
}

// Where both skies are transparent the play area would otherwise show what the last present left
// in the back buffer, which in the scaled modes is a magnified corner of the previous frame.
void ClearPlayArea() {
    SetDrawColor(0, 0, 0);
    FillRect(0, 0, 64, 48);
    SetDrawColor(255, 255, 255);
}

}  // namespace

// Integer divisions truncate toward zero and & 63 wraps negative positions into 0..63.
void DrawBackdrop(int32_t scrollX, int32_t scrollY) {
    int32_t sky = SkyFrame();
    ClearPlayArea();
    DrawFrame(screenStrip, 0, 0, sky);
    SetDrawRotation(180);  // about the top-left corner: drawn at (64, 48) it covers the play area
    DrawFrame(screenStrip, 64, 48, sky);
    SetDrawRotation(0);
    DrawLayerTwice(kFarLayerFrame, (-(scrollX / 16)) & 63, scrollY / 6);
    DrawLayerTwice(kMiddleLayerFrame, ((-scrollX) / 8 - driftCounter / 16) & 63, scrollY / 10);
    DrawLayerTwice(kNearLayerFrame, (-(scrollX / 2)) & 63, scrollY + 16);
}
