// Tests of the drawn world read back from the frame: cell colours by state and flash, teleporters,
// beasts, the player, the camera offset and the fade of the flash. Relies on the headless backend.
#include <gtest/gtest.h>

#include "platform/headless.h"
#include "routines.h"
#include "sight_support.h"

namespace {

// kRockX is the one rock cell SetUp puts right beside the open cell kOpenX, both on row kCellY;
// the row below stays unexplored, so it should always read black.
constexpr int32_t kOpenX = 110, kRockX = 111, kCellY = 110;

const uint32_t kBlack = Rgb(0, 0, 0);
const uint32_t kPurple = Rgb(128, 0, 255);
const uint32_t kYellow = Rgb(255, 255, 0);
const uint32_t kOrange = Rgb(255, 128, 0);
const uint32_t kLitFloor = Rgb(63, 63, 63);
const uint32_t kRememberedFloor = Rgb(31, 31, 31);

class DrawingTest : public ::testing::Test {
protected:
    // Builds a 256 × 256 open room with a 800 × 600 frame and the camera at (100, 100), so cell
    // 110 falls inside the view; the player's yellow square at (140, 130) lies away from every
    // cell the tests read.
    void SetUp() override {
        ResetCavernsForTest();
        OpenDisplay(800, 600, 0, 60, 0);
        SetWorldFromArt(OpenRoomArt(256, 256));
        walls(kRockX, kCellY) = 1;
        playerX = 140;
        playerY = 130;
        camX = 100;
        camY = 100;
    }

    void Draw() {
        // Clearing first makes each case read only its own frame, with nothing left from the case
        // before.
        ClearFrame();
        DrawWorld();
    }

    // Appends to the global teleporters list; a destX of -1 is the exit, which the tests expect to
    // show purple too.
    static void AddTeleporter(int32_t x, int32_t y, int32_t destX) {
        auto teleporter = std::make_shared<TTT>();
        teleporter->X = x;
        teleporter->Y = y;
        teleporter->DestX = destX;
        teleporters->AddLast(teleporter);
    }

    static void AddBeast(int32_t x, int32_t y, int32_t kind) {
        auto beast = std::make_shared<TBeast>();
        beast->X = x;
        beast->Y = y;
        beast->Kind = kind;
        beasts->AddLast(beast);
    }
};

// Fog state 0 draws black, 1 lit and 2 remembered. The flash is added only to a lit open cell's
// red and green: 63 + 181 = 244, so both flashes give (244, 244, 63) and red alone gives (244, 63,
// 63). Rock and remembered cells ignore it.
TEST_F(DrawingTest, CellColoursFollowTheirStateAndTheFlash) {
    struct Case {
        int32_t x, state, red, green;
        uint32_t shown;
    };
    const Case cases[] = {
        {kOpenX, 1, 0, 0, kLitFloor},
        {kOpenX, 1, 181, 181, Rgb(244, 244, 63)},
        {kOpenX, 1, 181, 0, Rgb(244, 63, 63)},
        {kOpenX, 2, 0, 0, kRememberedFloor},
        {kOpenX, 2, 181, 181, kRememberedFloor},
        {kOpenX, 0, 181, 181, kBlack},
        {kRockX, 1, 0, 0, Rgb(255, 255, 255)},
        {kRockX, 1, 181, 0, Rgb(255, 255, 255)},
        {kRockX, 2, 181, 181, Rgb(127, 127, 127)},
        {kRockX, 0, 0, 0, kBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << c.x << " state " << c.state << " flash "
                                        << c.red << "," << c.green);
        fog(c.x, kCellY) = c.state;
        flashRed = c.red;
        flashGreen = c.green;
        Draw();
        EXPECT_EQ(SquareColour(c.x, kCellY), c.shown);
        // The cell below must stay black, so a square never spills into the next row.
        EXPECT_EQ(SquareColour(c.x, kCellY + 1), kBlack);
    }
}

TEST_F(DrawingTest, TeleportersShowEvenInUnexploredDarkness) {
    AddTeleporter(120, 105, 30);
    AddTeleporter(121, 105, -1);  // the exit
    AddTeleporter(kOpenX, kCellY, 30);
    fog(kOpenX, kCellY) = 1;
    Draw();
    // Drawing a teleporter in darkness must not change its fog: the cell stays unexplored.
    EXPECT_EQ(fog(120, 105), 0);
    EXPECT_EQ(SquareColour(120, 105), kPurple);
    EXPECT_EQ(SquareColour(121, 105), kPurple);
    EXPECT_EQ(SquareColour(kOpenX, kCellY), kPurple);
}

TEST_F(DrawingTest, BeastsShowOnlyOnLitCells) {
    struct Case {
        int32_t kind, state;
        uint32_t shown;
    };
    // A friendly beast (kind 1) shows orange and a hostile one (kind -1) shows nothing but black.
    // On a remembered or unexplored cell, either kind leaves the floor as it is.
    const Case cases[] = {{1, 1, kOrange},           {-1, 1, kBlack},
                          {1, 2, kRememberedFloor},  {-1, 2, kRememberedFloor},
                          {1, 0, kBlack},            {-1, 0, kBlack}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " state " << c.state);
        // A fresh list for each case, so the beast of an earlier case can't cover this one.
        beasts = std::make_shared<TList<TBeast>>();
        AddBeast(kOpenX, kCellY, c.kind);
        fog(kOpenX, kCellY) = c.state;
        Draw();
        EXPECT_EQ(SquareColour(kOpenX, kCellY), c.shown);
    }
}

TEST_F(DrawingTest, LaterSquaresCoverEarlierOnes) {
    // A beast covers a lit teleporter; the player covers both.
    fog(kOpenX, kCellY) = 1;
    fog(playerX, playerY) = 1;
    AddTeleporter(kOpenX, kCellY, 30);
    AddTeleporter(playerX, playerY, 30);
    AddBeast(kOpenX, kCellY, 1);
    // This hostile beast on the player's cell would draw nothing anyway; the yellow shows that the
    // player is drawn over it.
    AddBeast(playerX, playerY, -1);
    Draw();
    EXPECT_EQ(SquareColour(kOpenX, kCellY), kOrange);
    EXPECT_EQ(SquareColour(playerX, playerY), kYellow);
}

TEST_F(DrawingTest, TheFlashFadesByThreeAFrameOver61Frames) {
    fog(kOpenX, kCellY) = 1;
    flashRed = flashGreen = 181;
    for (int frame = 0; frame < 61; ++frame) {
        Draw();
        // At frame 0 this gives 63 + 181 = 244. At frame 60 it gives 64, when the flash holds 1
        // and this draw brings it down to 0.
        const uint32_t tint = 63 + 181 - 3 * frame;
        ASSERT_EQ(SquareColour(kOpenX, kCellY), Rgb(tint, tint, 63)) << "frame " << frame;
    }
    EXPECT_EQ(flashRed, 0);  // 1 fades to 0, not -2
    Draw();
    EXPECT_EQ(SquareColour(kOpenX, kCellY), kLitFloor);
    EXPECT_EQ(flashGreen, 0);
}

TEST_F(DrawingTest, TheCameraPlacesTheCellsAndLeavesBlackBeyondTheGrid) {
    camX = -3;
    camY = -2;
    playerX = playerY = 5;
    fog(0, 0) = 1;  // the rock corner of the frame
    fog(1, 1) = 2;
    Draw();
    // Cells are 10 pixels square, so a camera at (-3, -2) puts cell (0, 0) at pixel (3 × 10, 2 ×
    // 10).
    EXPECT_EQ(SquareColour(0, 0), Rgb(255, 255, 255));  // at pixels (30, 20)
    EXPECT_EQ(SquareColour(1, 1), kRememberedFloor);
    EXPECT_EQ(SquareColour(5, 5), kYellow);
    const uint32_t* pixels = BackBufferPixels();
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            // Pixels at or beyond (30, 20) belong to the grid; only the strip to the left and the
            // strip above must be black.
            if (x >= 30 && y >= 20) continue;
            ASSERT_EQ(pixels[y * 800 + x], kBlack) << x << "," << y;
        }
    }
}

TEST(DrawingGameTest, EveryPassOfAGameLightsAndDrawsThePlayersCell) {
    bool ended = false;
    int checked = 0;
    TCavernsScript script;
    script.maxPasses = 160;
    // Once a message has been shown the world is replaced, so the checks stop; Space on its first
    // poll dismisses it.
    script.atMessage = [&](int, int poll) {
        ended = true;
        if (poll == 0) HeadlessTapKey(kKeySpace);
    };
    script.afterPass = [&](int pass) {
        if (ended || pass < 100) return;  // by pass 100 the camera holds the player in view
        EXPECT_EQ(fog(playerX, playerY), 1) << "pass " << pass;
        EXPECT_EQ(SquareColour(playerX, playerY), kYellow) << "pass " << pass;
        ++checked;
    };
    EXPECT_EQ(RunCaverns(script).exitCode, kRunStopped);
    // Needs at least one checked pass, so a game that ends before pass 100 can't pass this test by
    // checking nothing.
    EXPECT_GT(checked, 0);
}

}  // namespace
