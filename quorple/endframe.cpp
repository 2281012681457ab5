// The end of every frame: counters, colour schemes, black-out, scaling, the paced present and the
// music and colour keys. Relies on the program-wide variables of state.h.
#include "routines.h"
#include "state.h"

namespace {

constexpr int kPlayWidth = 64;
constexpr int kPlayHeight = 48;
constexpr int kClassKeys = 13;
// The colour class of each of the keys 0 to 12.
constexpr int32_t kKeyClass[kClassKeys] = {1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4};

// A later equal key overrides an earlier one, so two keys of one colour give the higher one's class.
int32_t ColorClassOf(int32_t argb) {
    int32_t colorClass = 4;
    for (int i = 0; i < kClassKeys; ++i)
        if (argb == colorKeys[i]) colorClass = kKeyClass[i];
    return colorClass;
}

// Everything but the top-left 64 × 48 pixels black; the drawing colour is back to white after.
void BlackOutBeyondPlayArea() {
    SetDrawColor(0, 0, 0);
    FillRect(64, 0, 576, 480);
    FillRect(0, 48, 640, 432);
    SetDrawColor(255, 255, 255);
}

// The copy's 16 black rows below the play area land below the frame.
void ScalePlayArea() {
    CaptureImageFrame(screenCopy, 0, 0, 0);
    ClearFrame();
    if (displayMode == 1) DrawFrameStretched(screenCopy, 50, 0, 540, 640, 0);
    else DrawFrameStretched(screenCopy, 0, 0, 640, 640, 0);
}

// Any number of presses between two frames counts as one.
void ReadMusicAndColorKeys() {
    if (KeyPressCount(kKeyM) != 0) musicMuted = (musicMuted + 1) & 1;
    if (KeyPressCount(kKeyC) != 0) colorScheme = (colorScheme + 1) & 3;
}

}  // namespace

void EndFrame() {
    driftCounter += 1;
    animCounter += 1;
    if (colorScheme > 0) RecolorFrame();
    BlackOutBeyondPlayArea();
    if (displayMode < 2) ScalePlayArea();
    PresentFrame(-1);
    ReadMusicAndColorKeys();
    // Set at every frame, so the mute also holds for music started later.
    if (musicChannel) musicChannel->SetVolume(musicMuted == 1 ? 0.0f : 1.0f);
}

// Each pixel is read once and written once, so no write affects a later comparison.
void RecolorFrame() {
    const TPixmapPtr area = CapturePixmap(0, 0, kPlayWidth, kPlayHeight);
    const int32_t firstSchemeKey = 12 + 4 * (colorScheme - 1);
    for (int y = 0; y < kPlayHeight; ++y)
        for (int x = 0; x < kPlayWidth; ++x)
            area->WritePixel(x, y, colorKeys[firstSchemeKey + ColorClassOf(area->ReadPixel(x, y))]);
    PutPixmap(area, 0, 0);
}
