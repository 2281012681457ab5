// The frame loop with its title and play passes, the hero's movement, the view and the digits.
// Relies on the program-wide variables of state.h and the routines of the other quorple files.
#include "routines.h"
#include "state.h"

namespace {

constexpr int32_t kCellSize = 8;
constexpr int32_t kFirstSolidValue = 6;
constexpr int32_t kHeroFirstFrame = 16;
constexpr int32_t kDecorationFrame = 20;
constexpr int32_t kTitlePicture = 2;
constexpr int32_t kPromptPicture = 5;
// 0.09 as a 32-bit float: the fall speeds, and so every jump, depend on its exact value.
constexpr float kGravity = 0.09f;
constexpr float kTopFallSpeed = 2.0f;
constexpr float kJumpSpeed = -1.5f;

// One probe of the collision box. A probe off the grid reads nothing and counts as solid, so a
// stage without a solid ring can't walk the hero out of the world.
int32_t IsSolidPixel(int32_t px, int32_t py) {
    const int32_t column = px / kCellSize;  // truncates toward zero: -7..-1 still read cell 0
    const int32_t row = py / kCellSize;
    if (!stageMap.Contains(column, row)) return 1;
    return stageMap(column, row) >= kFirstSolidValue ? 1 : 0;
}

// The hero's walk-cycle frame: 16 standing, 17 airborne, 16 to 19 while walking.
int32_t HeroFrame() { return (animCounter / 4 & 3) + kHeroFirstFrame; }

// One bobbing height for the title: the angle in integers, the sum in double, then a float.
float Bob(int32_t angle, double base) { return static_cast<float>(SinDeg(angle) + base); }

void Walk(int32_t rightHeld, int32_t leftHeld) {
    if (rightHeld) {
        if (IsSolidAt(heroX + 12, heroY) == 0) heroX += 1;
        facing = 0;
    } else if (leftHeld) {
        if (IsSolidAt(heroX + 10, heroY) == 0) heroX -= 1;
        facing = 1;
    } else {
        animCounter = 16;
    }
}

void ApplyGravity() {
    if (fallSpeed < kTopFallSpeed) fallSpeed += kGravity;
}

// The candidate height is formed in double so that it is exact before it is truncated; a float
// sum could round across a whole pixel.
void StepVertically() {
    const int32_t ny = static_cast<int32_t>(static_cast<double>(heroY) + fallSpeed);
    if (IsSolidAt(heroX + 11, ny) == 1) {
        fallSpeed = 1.0f;
        if (airborne == 1) StartSound(landSound);
        airborne = 0;
    } else {
        heroY = ny;
        airborne = 1;
    }
}

void Jump(int32_t upPresses) {
    if (upPresses == 0 || airborne != 0) return;
    airborne = 1;
    fallSpeed = kJumpSpeed;
    StartSound(jumpSound);
}

// The hero's frame; facing left it is drawn mirrored over the same 16 columns.
void DrawHero(const TView& view) {
    if (facing == 1) SetDrawScale(-1, 1);
    DrawFrame(heroStrip, static_cast<float>(view.heroScreenX + 16 * facing),
              static_cast<float>(view.heroScreenY), HeroFrame());
    SetDrawScale(1, 1);
}

void DrawHeadsUp() {
    DrawNumber(collected, 58, 1, 5, 3);
    DrawNumber(stage - 1, 31, 1, 25, 2);
    DrawNumber(timeLeft / 60, 9, 1, 15, 3);
    DrawNumber(score, 58, 7, 5, 5);
}

// A completed stage (or the screen after the game's opening one) moves on; the stage value 6
// leads to the bonus stage only with a score high enough.
void ChangeStageWhenDue() {
    if ((collected > 49 && timeLeft > 0) || stage == 1) {
        if (stage == 6 && score < 49999) stage = 7;
        EnterStage(stage);
    }
    if (timeLeft == 0) EnterStage(8);
}

void StartGame() {
    playing = 1;
    collected = 50;
    timeLeft = 9;
    stage = 0;
    score = 0;
    StartSound(pickupSound);
}

}  // namespace

// Only Escape, held at the head of a pass, ends the program; the close box is ignored.
void RunFrameLoop() {
    for (;;) {
        if (KeyHeld(kKeyEscape)) ExitProgram();
        if (playing == 0) TitlePass();
        else PlayPass();
        EndFrame();
    }
}

void TitlePass() {
    const int32_t c = animCounter;
    if (!musicChannel) musicChannel = StartSound(titleMusic);
    DrawBackdrop(c, 0);
    DrawFrame(heroStrip, 28, Bob((c - 8) * 9, 2.0), kDecorationFrame);
    DrawFrame(screenStrip, 0, Bob(c * 4, 0.0), kTitlePicture);
    DrawFrame(heroStrip, -4, Bob((c - 24) * 9, 14.0), kDecorationFrame);
    DrawFrame(heroStrip, 44, Bob((c - 32) * 9, 11.0), kDecorationFrame);
    DrawFrame(heroStrip, 25, 30, (c / 4 & 3) + kHeroFirstFrame);
    DrawNumber(IntMax(hiscore, 0), 58, 1, 5, 5);  // no glyph has a minus: a negative best shows 0
    if (c & 16) DrawFrame(screenStrip, 0, 0, kPromptPicture);
    if (KeyPressCount(kKeyEnter) != 0) StartGame();
}

void PlayPass() {
    if (!musicChannel) musicChannel = StartSound(gameMusic);
    timeLeft -= 1;
    const int32_t rightHeld = KeyHeld(kKeyRight);
    const int32_t leftHeld = rightHeld ? 0 : KeyHeld(kKeyLeft);
    const int32_t upPresses = KeyPressCount(kKeyUp);
    MoveHero(rightHeld, leftHeld, upPresses);
    const TView view = PlaceView();
    DrawBackdrop(-view.ox, view.oy + 330);
    DrawTiles(view.ox, view.oy);
    UpdatePickups(view.ox, view.oy);
    DrawHero(view);
    DrawHeadsUp();
    ChangeStageWhenDue();
}

void MoveHero(int32_t rightHeld, int32_t leftHeld, int32_t upPresses) {
    Walk(rightHeld, leftHeld);
    ApplyGravity();
    StepVertically();
    if (airborne == 1) animCounter = 4;
    Jump(upPresses);
}

// The view follows the hero at (24, 9) of the screen and stops at the world's edges. The clamps
// are applied in this order; vertically they don't meet the follow rule, so the view steps.
TView PlaceView() {
    TView view{24 - heroX, 9 - heroY, 24, 9};
    if (heroX < 32) {
        view.ox = -8;
        view.heroScreenX = heroX - 8;
    }
    if (heroY < 21) {
        view.oy = -8;
        view.heroScreenY = heroY - 8;
    }
    if (heroX > 464) {
        view.ox = -440;
        view.heroScreenX = heroX - 440;
    }
    if (heroY > 341) {
        view.oy = -334;
        view.heroScreenY = heroY - 334;
    }
    return view;
}

// The five probes of a hero-sized box whose right probe column is x: the head in the middle
// column, the upper and the lower corners.
int32_t IsSolidAt(int32_t x, int32_t y) {
    const int32_t head = IsSolidPixel(x - 4, y + 5);
    const int32_t upper = IsSolidPixel(x - 7, y + 7) | IsSolidPixel(x, y + 7);
    const int32_t lower = IsSolidPixel(x - 7, y + 15) | IsSolidPixel(x, y + 15);
    return head | upper | lower;
}

// The rightmost digit at (x, y), each further one 4 pixels to its left; leading zeros are drawn
// and only the lowest count digits show.
void DrawNumber(int32_t value, int32_t x, int32_t y, int32_t firstFrame, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const int32_t digit = value % 10;
        DrawFrame(digitsStrip, static_cast<float>(x), static_cast<float>(y), firstFrame + digit);
        x -= 4;
        value = (value - digit) / 10;
    }
}
