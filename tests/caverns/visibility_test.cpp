// Tests of the light radius, the line walk and the fog states, and of the game's visibility
// against the cell-by-cell walk with its own lines on many generated worlds. Relies on the
// headless backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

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

// Lights on both sides of the limit of each band of sight trees, 128 doubled up to the whole
// window's 12482, the player in opposite corners of the window: exactly the cells nearer than the
// light are lit. Just past a limit lie cells (16, 1) at 257, (15, 17) at 514 and the like, which a
// frame that took too small a tree would leave dark.
TEST_F(VisibilityTest, LightsAroundEveryBandLimitLightTheWholeDisc) {
    for (int32_t limit : {128, 256, 512, 1024, 2048, 4096, 8192, 12482})
        for (int32_t past = -1; past <= 3; ++past)
            for (int32_t corner : {0, 79}) {
                light = static_cast<float>(limit + past);
                camX = kPx - corner;
                camY = kPy - corner;
                fog = TIntGrid(256, 256);
                UpdateVisibility();
                int wrong = 0;
                for (int32_t x = camX; x < camX + 80; ++x)
                    for (int32_t y = camY; y < camY + 80; ++y) {
                        const int32_t squared = (x - kPx) * (x - kPx) + (y - kPy) * (y - kPy);
                        wrong += (fog(x, y) == 1) != (squared < limit + past);
                    }
                EXPECT_EQ(wrong, 0) << "light " << light << " corner " << corner;
            }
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

// Lines longer than ten cells, each cell between the ends worked out by hand, at lights a few
// friendly touches give: each of those cells hides the far end on its own, and rock on every
// other cell of the line's rectangle, the far end included, hides nothing.
TEST_F(VisibilityTest, LongLinesPassExactlyTheirOwnCells) {
    struct Case {
        const char* name;
        int32_t toDx, toDy;
        float light;
        std::vector<std::pair<int32_t, int32_t>> between;
    };
    const Case cases[] = {
        {"shallow right", 11, 2, 130.0f,
         {{1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 2}, {10, 2}}},
        {"steep up left", -3, -14, 210.0f,
         {{0, -1}, {0, -2}, {-1, -3}, {-1, -4}, {-1, -5}, {-1, -6}, {-1, -7}, {-2, -8}, {-2, -9},
          {-2, -10}, {-2, -11}, {-3, -12}, {-3, -13}}},
        {"shallow down left", -14, 5, 230.0f,
         {{-1, 0}, {-2, 1}, {-3, 1}, {-4, 1}, {-5, 2}, {-6, 2}, {-7, 2}, {-8, 3}, {-9, 3},
          {-10, 4}, {-11, 4}, {-12, 4}, {-13, 5}}},
        {"diagonal up right", 12, -12, 290.0f,
         {{1, -1}, {2, -2}, {3, -3}, {4, -4}, {5, -5}, {6, -6}, {7, -7}, {8, -8}, {9, -9},
          {10, -10}, {11, -11}}},
        {"straight down", 0, 13, 170.0f,
         {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}, {0, 8}, {0, 9}, {0, 10},
          {0, 11}, {0, 12}}},
    };
    const auto farEndAfterOneFrame = [](int32_t dx, int32_t dy) {
        fog = TIntGrid(256, 256);
        UpdateVisibility();
        return fog(kPx + dx, kPy + dy);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        light = c.light;
        for (const auto& [dx, dy] : c.between) {
            SCOPED_TRACE(testing::Message() << "rock at " << dx << "," << dy);
            walls(kPx + dx, kPy + dy) = 1;
            EXPECT_EQ(farEndAfterOneFrame(c.toDx, c.toDy), 0);
            EXPECT_EQ(LineBlocked(kPx, kPy, kPx + c.toDx, kPy + c.toDy), 1);
            walls(kPx + dx, kPy + dy) = 0;
        }
        for (int32_t dx = std::min(0, c.toDx); dx <= std::max(0, c.toDx); ++dx)
            for (int32_t dy = std::min(0, c.toDy); dy <= std::max(0, c.toDy); ++dy)
                walls(kPx + dx, kPy + dy) = 1;
        walls(kPx, kPy) = 0;
        for (const auto& [dx, dy] : c.between) walls(kPx + dx, kPy + dy) = 0;
        EXPECT_EQ(farEndAfterOneFrame(c.toDx, c.toDy), 1);
        EXPECT_EQ(LineBlocked(kPx, kPy, kPx + c.toDx, kPy + c.toDy), 0);
        SetWorldFromArt(OpenRoomArt(256, 256));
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

// The camera for one place: where the following camera keeps the player, the player on each
// edge of the window, just outside it (the camera on its way after a teleport), or anywhere.
void PlaceCamera(std::mt19937& random, int place) {
    std::uniform_int_distribution<int32_t> camera(-90, 260), offset(-11, 11);
    switch (place % 8) {
        case 0: camX = camera(random), camY = camera(random); break;
        case 4: camX = playerX, camY = playerY - 79; break;
        case 5: camX = playerX - 79, camY = playerY; break;
        case 6: camX = place < 8 ? playerX + 1 : playerX - 80, camY = playerY - 30; break;
        case 7: camX = playerX - 40, camY = place < 8 ? playerY + 1 : playerY - 80; break;
        default: camX = playerX - 40 + offset(random), camY = playerY - 30 + offset(random);
    }
}

// Many worlds, players, cameras and lights, from no light to lights far past the window, and
// leftover fog in every state: the game's visibility leaves exactly the cell-by-cell fog; and
// the game's walk between any two cells agrees with the reference walk.
TEST(VisibilityAgreement, TheGameGivesTheCellByCellFogOnGeneratedWorlds) {
    ResetCavernsForTest();
    std::mt19937 random(2024);
    std::uniform_int_distribution<int32_t> cell(1, 254), nearBorder(0, 7);
    std::uniform_real_distribution<float> anyLight(-50.0f, 3000.0f);
    const float edgeLights[] = {-10.0f, 0.0f, std::numeric_limits<float>::denorm_min(), 1.0f,
                                2.0f, std::nextafter(2.0f, 3.0f), std::nextafter(110.0f, 0.0f),
                                110.0f, 110.1f, 130.0f, 2000.0f, 1e9f,
                                std::numeric_limits<float>::infinity()};
    for (double density : {0.0, 0.1, 0.3, 0.45, 0.6}) {
        for (int world = 0; world < 6; ++world) {
            FillRandomWorld(random, density);
            for (int place = 0; place < 16; ++place) {
                // Now and then by the border, where the window is clipped to the grid.
                const auto position = [&] {
                    const int32_t n = nearBorder(random);
                    return place % 3 == 0 ? (n < 4 ? 1 + n : 254 - n + 4) : cell(random);
                };
                playerX = position();
                playerY = position();
                PlaceCamera(random, place);
                const TIntGrid before = RandomFog(random);
                for (int l = 0; l < 15; ++l) {
                    light = l < 13 ? edgeLights[l] : anyLight(random);
                    fog = before;
                    LiteralUpdateVisibility();
                    const TIntGrid expected = fog;
                    fog = before;
                    UpdateVisibility();
                    ASSERT_TRUE(SameGrid(fog, expected))
                        << "density " << density << " player " << playerX << "," << playerY
                        << " camera " << camX << "," << camY << " light " << light;
                }
                for (int line = 0; line < 50; ++line) {
                    const int32_t x0 = cell(random), y0 = cell(random);
                    const int32_t x1 = cell(random), y1 = cell(random);
                    ASSERT_EQ(LineBlocked(x0, y0, x1, y1), LiteralLineBlocked(x0, y0, x1, y1))
                        << x0 << "," << y0 << " to " << x1 << "," << y1;
                }
            }
        }
    }
}

}  // namespace
