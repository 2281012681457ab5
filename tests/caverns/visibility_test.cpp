// Tests of the light radius, the line walk and the fog states, and of the windowed visibility
// against the cell-by-cell walk on many generated worlds. Relies on the headless backend.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "literal_sight.h"
#include "routines.h"
#include "sight_support.h"

namespace {

constexpr int32_t kPx = 128, kPy = 128;

// An open 256 x 256 world, the player in its middle and the camera so that the window holds him
// well inside.
class VisibilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetCavernsForTest();
        SetWorldFromArt(OpenRoomArt(256, 256));
        playerX = kPx;
        playerY = kPy;
        camX = kPx - 40;
        camY = kPy - 30;
    }
};

TEST_F(VisibilityTest, OpenSpaceLightsTheCellsStrictlyInsideTheDisc) {
    struct Case {
        float light;
        int lit;
    };
    // 349 for 110: d² 0 to 109, 21 cells across; at 2 only the four straight neighbours.
    for (Case c : {Case{110.0f, 349}, Case{2.0f, 5}, Case{2.5f, 9}, Case{1.0f, 1}, Case{0.5f, 1},
                   Case{0.0f, 0}, Case{-10.0f, 0}}) {
        SCOPED_TRACE(c.light);
        fog = TIntGrid(256, 256);
        light = c.light;
        UpdateVisibility();
        EXPECT_EQ(CountFog(1), c.lit);
    }
    light = 110.0f;
    fog = TIntGrid(256, 256);
    UpdateVisibility();
    EXPECT_EQ(fog(kPx + 10, kPy + 3), 1);  // d² 109
    EXPECT_EQ(fog(kPx - 10, kPy - 4), 0);  // d² 116
    EXPECT_EQ(fog(kPx, kPy - 10), 1);
    EXPECT_EQ(fog(kPx, kPy + 11), 0);
}

TEST_F(VisibilityTest, ACellAtExactlyTheLightStaysDark) {
    light = 130.0f;
    UpdateVisibility();
    EXPECT_EQ(fog(kPx + 11, kPy + 3), 0);  // d² 130
    EXPECT_EQ(fog(kPx + 11, kPy + 2), 1);  // d² 125
}

TEST_F(VisibilityTest, UnseenCellsTurnLitToRememberedAndKeepTheRest) {
    for (float darkness : {0.0f, -10.0f}) {
        SCOPED_TRACE(darkness);
        fog = TIntGrid(256, 256);
        fog(kPx, kPy) = 1;
        fog(kPx + 3, kPy) = 1;
        fog(kPx + 4, kPy) = 2;
        fog(kPx - 60, kPy) = 1;  // outside the window: not touched
        light = darkness;
        UpdateVisibility();
        EXPECT_EQ(CountFog(1), 1);
        EXPECT_EQ(fog(kPx - 60, kPy), 1);
        EXPECT_EQ(fog(kPx, kPy), 2);
        EXPECT_EQ(fog(kPx + 3, kPy), 2);
        EXPECT_EQ(fog(kPx + 4, kPy), 2);
        EXPECT_EQ(fog(kPx + 5, kPy), 0);
    }
    // Remembered cells light up again once in sight.
    light = 110.0f;
    UpdateVisibility();
    EXPECT_EQ(fog(kPx + 4, kPy), 1);
}

TEST_F(VisibilityTest, TheWalkTestsOnlyTheCellsBetweenItsEnds) {
    struct Case {
        int32_t toDx, toDy, rockDx, rockDy;
        int32_t blocked;
    };
    // The walk to (+4, +1) passes (+1, 0), (+2, 0) and (+3, +1), and tests neither end; the one to
    // (+3, +1) starts its error at 1 and passes (+1, 0) and (+2, +1).
    const Case cases[] = {{4, 1, 1, 0, 1}, {4, 1, 2, 0, 1}, {4, 1, 3, 1, 1}, {4, 1, 2, 1, 0},
                          {4, 1, 1, 1, 0}, {4, 1, 3, 0, 0}, {4, 1, 4, 1, 0}, {4, 1, 0, 0, 0},
                          {3, 1, 2, 1, 1}, {3, 1, 2, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "to " << c.toDx << "," << c.toDy << " rock " << c.rockDx
                                        << "," << c.rockDy);
        walls(kPx + c.rockDx, kPy + c.rockDy) = 1;
        EXPECT_EQ(LineBlocked(kPx, kPy, kPx + c.toDx, kPy + c.toDy), c.blocked);
        walls(kPx + c.rockDx, kPy + c.rockDy) = 0;
    }
}

TEST_F(VisibilityTest, TheWalkDependsOnItsDirection) {
    walls(kPx + 2, kPy + 1) = 1;
    EXPECT_EQ(LineBlocked(kPx, kPy, kPx + 4, kPy + 1), 0);
    EXPECT_EQ(LineBlocked(kPx + 4, kPy + 1, kPx, kPy), 1);
    UpdateVisibility();
    EXPECT_EQ(fog(kPx + 4, kPy + 1), 1);
    playerX = kPx + 4;
    playerY = kPy + 1;
    UpdateVisibility();
    EXPECT_EQ(fog(kPx, kPy), 2);
}

TEST_F(VisibilityTest, TheLongerDifferenceLeadsInEveryDirection) {
    // Towards (+3, +1) x leads and the first step is (+1, 0); towards (+1, +3) y leads and it is
    // (0, +1); the same going up and going left.
    walls(kPx + 1, kPy) = 1;
    EXPECT_EQ(LineBlocked(kPx, kPy, kPx + 3, kPy + 1), 1);
    EXPECT_EQ(LineBlocked(kPx, kPy, kPx + 1, kPy + 3), 0);
    walls(kPx + 1, kPy) = 0;
    walls(kPx, kPy - 1) = 1;
    EXPECT_EQ(LineBlocked(kPx, kPy, kPx + 1, kPy - 3), 1);
    EXPECT_EQ(LineBlocked(kPx, kPy, kPx - 3, kPy - 1), 0);
}

TEST_F(VisibilityTest, SightPassesBetweenRocksThatTouchAtACorner) {
    walls(kPx + 1, kPy) = 1;
    walls(kPx, kPy + 1) = 1;
    UpdateVisibility();
    EXPECT_EQ(fog(kPx + 2, kPy + 2), 1);
    walls(kPx + 1, kPy + 1) = 1;
    UpdateVisibility();
    EXPECT_EQ(fog(kPx + 2, kPy + 2), 2);
}

TEST_F(VisibilityTest, ARockFacingThePlayerIsLitAndHidesTheCellBehindIt) {
    walls(kPx + 3, kPy) = 1;
    UpdateVisibility();
    EXPECT_EQ(fog(kPx + 3, kPy), 1);
    EXPECT_EQ(fog(kPx + 4, kPy), 0);
    EXPECT_EQ(fog(kPx + 2, kPy), 1);
}

TEST_F(VisibilityTest, TheWindowIsClippedToTheGrid) {
    struct Case {
        int32_t player, cam;
    };
    light = 2000.0f;  // a radius of 44.7: the disc reaches past the window
    for (Case c : {Case{20, -30}, Case{235, 200}}) {
        SCOPED_TRACE(c.cam);
        fog = TIntGrid(256, 256);
        playerX = playerY = c.player;
        camX = camY = c.cam;
        const int32_t from = IntMax(c.cam, 0), to = IntMin(c.cam + 80, 256) - 1;
        fog(c.player, to + 1 < 256 ? to + 1 : from - 1) = 1;  // beyond the window's edge
        UpdateVisibility();
        int inWindow = 0;
        for (int32_t x = from; x <= to; ++x)
            for (int32_t y = from; y <= to; ++y) inWindow += fog(x, y) == 1;
        EXPECT_EQ(CountFog(1), inWindow + 1);
        EXPECT_GT(inWindow, 1000);
    }
}

// A world of random rock at one density, in a rock frame.
void FillRandomWorld(std::mt19937& random, double density) {
    std::bernoulli_distribution rock(density);
    walls = TIntGrid(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            walls(x, y) = x == 0 || y == 0 || x == 255 || y == 255 || rock(random) ? 1 : 0;
}

// Fog left over from earlier frames: each state somewhere.
TIntGrid RandomFog(std::mt19937& random) {
    std::uniform_int_distribution<int> state(0, 2);
    TIntGrid grid(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) grid(x, y) = state(random);
    return grid;
}

TEST(VisibilityAgreement, TheWindowedWalkGivesTheCellByCellFogOnGeneratedWorlds) {
    ResetCavernsForTest();
    std::mt19937 random(2024);
    std::uniform_int_distribution<int32_t> cell(1, 254), camera(-90, 260), offset(-45, 45);
    std::uniform_real_distribution<float> anyLight(-50.0f, 3000.0f);
    const float edgeLights[] = {-10.0f, 0.0f, std::numeric_limits<float>::denorm_min(), 1.0f,
                                2.0f, std::nextafter(2.0f, 3.0f), std::nextafter(110.0f, 0.0f),
                                110.0f, 110.1f, 130.0f, 2000.0f, 1e9f,
                                std::numeric_limits<float>::infinity()};
    for (double density : {0.0, 0.1, 0.3, 0.45, 0.6}) {
        for (int world = 0; world < 6; ++world) {
            FillRandomWorld(random, density);
            for (int place = 0; place < 8; ++place) {
                playerX = cell(random);
                playerY = cell(random);
                // Mostly near the player as the camera follows him, sometimes anywhere.
                const bool near = place % 4 != 0;
                camX = near ? playerX - 40 + offset(random) / 4 : camera(random);
                camY = near ? playerY - 30 + offset(random) / 4 : camera(random);
                const TIntGrid before = RandomFog(random);
                for (int l = 0; l < 15; ++l) {
                    light = l < 13 ? edgeLights[l] : anyLight(random);
                    fog = before;
                    LiteralUpdateVisibility();
                    const TIntGrid expected = fog;
                    fog = before;
                    UpdateVisibility();
                    ASSERT_TRUE(std::equal(fog.Data(), fog.Data() + 256 * 256, expected.Data()))
                        << "density " << density << " player " << playerX << "," << playerY
                        << " camera " << camX << "," << camY << " light " << light;
                }
            }
        }
    }
}

}  // namespace
