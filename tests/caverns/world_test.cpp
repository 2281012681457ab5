// Tests of caverns' new world and cave automaton: the smoothing rules on small grids, the rock
// frame, the exact draws, one seed one world, and the fast passes against the literal ones.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "literal_cave.h"
#include "platform/headless.h"
#include "routines.h"
#include "support.h"

namespace {

struct TRuleCase {
    const char* name;
    int32_t pass;
    std::vector<std::string> interior;  // the grid inside its rock frame
    int32_t x, y;                       // the cell looked at
    int32_t expected;                   // its value after the pass
};

// The interior rows inside a frame of rock.
TIntGrid Framed(const std::vector<std::string>& interior) {
    const std::string edge(interior.front().size() + 2, '#');
    std::vector<std::string> rows{edge};
    for (const std::string& row : interior) rows.push_back("#" + row + "#");
    rows.push_back(edge);
    return GridFromArt(rows);
}

void PrintTo(const TRuleCase& c, std::ostream* out) { *out << c.name; }

class SmoothRuleTest : public ::testing::TestWithParam<TRuleCase> {};

TEST_P(SmoothRuleTest, CellFollowsItsRule) {
    const TRuleCase& c = GetParam();
    const TIntGrid current = Framed(c.interior);
    TIntGrid next(current.Width(), current.Height());
    SmoothCave(current, next, c.pass);
    EXPECT_EQ(next(c.x, c.y), c.expected) << c.name;
}

const std::vector<std::string> kOpen5 = {".....", ".....", ".....", ".....", "....."};
const std::vector<std::string> kFiveInBlock = {".....", ".###.", ".##..", ".....", "....."};
const std::vector<std::string> kOpen7(7, ".......");

// In a 7 × 7 grid the centre's 5 × 5 window is the whole interior and never touches the frame.
INSTANTIATE_TEST_SUITE_P(Rules, SmoothRuleTest, ::testing::Values(
    TRuleCase{"empty window turns rock", 1, kOpen5, 3, 3, 1},
    TRuleCase{"one rock in the window turns rock", 2,
              {"#....", ".....", ".....", ".....", "....."}, 3, 3, 1},
    TRuleCase{"two rocks in the window turn rock", 3,
              {"#....", ".....", ".....", ".....", "....#"}, 3, 3, 1},
    TRuleCase{"three rocks outside the block stay open", 4,
              {"#...#", ".....", ".....", ".....", "....#"}, 3, 3, 0},
    TRuleCase{"four in the block with more around turn open", 1,
              {".....", ".###.", "..#..", ".....", "....."}, 3, 3, 0},
    TRuleCase{"five in the block turn rock while wide", 1, kFiveInBlock, 3, 3, 1},
    TRuleCase{"five in the block turn open when narrow", 5, kFiveInBlock, 3, 3, 0},
    TRuleCase{"six in the block turn rock when narrow", 6,
              {".....", ".###.", ".###.", ".....", "....."}, 3, 3, 1},
    TRuleCase{"an empty block stays open when narrow", 7, kOpen5, 3, 3, 0},
    // Next to the frame the cut window counts the frame's rock: (2, 2) sees 9 frame cells, so it
    // is no empty window, while the corner cell (1, 1) has 5 frame cells in its block.
    TRuleCase{"cut window counts the frame", 1, kOpen7, 2, 2, 0},
    TRuleCase{"corner cell has five frame cells in its block", 1, kOpen7, 1, 1, 1},
    TRuleCase{"far from the frame the same open field turns rock", 1, kOpen7, 4, 4, 1}),
    [](const ::testing::TestParamInfo<TRuleCase>& info) { return CaseName(info.param.name); });

// The draws a fresh seed gives, to compare with what generation left of the sequence.
double DrawAfter(int32_t seed, int draws) {
    SeedRandom(seed);
    for (int i = 0; i < draws; ++i) RandomRange(1.0, 0.0);
    return RandomRange(1.0, 0.0);
}

TEST(GenerateCaveTest, GameWorldHasRockFrameAndOnlyZeroOrOne) {
    ResetCavernsForTest();
    SeedRandom(7);
    const TIntGrid grid = GenerateCave(256, 256);
    ASSERT_EQ(grid.Width(), 256);
    ASSERT_EQ(grid.Height(), 256);
    for (int32_t i = 0; i < 256; ++i) {
        EXPECT_EQ(grid(i, 0), 1);
        EXPECT_EQ(grid(i, 255), 1);
        EXPECT_EQ(grid(0, i), 1);
        EXPECT_EQ(grid(255, i), 1);
    }
    for (int32_t y = 0; y < 256; ++y)
        for (int32_t x = 0; x < 256; ++x) ASSERT_TRUE(grid(x, y) == 0 || grid(x, y) == 1);
}

TEST(GenerateCaveTest, DrawsOncePerInteriorCell) {
    ResetCavernsForTest();
    SeedRandom(99);
    GenerateCave(256, 256);
    const double next = RandomRange(1.0, 0.0);
    EXPECT_EQ(next, DrawAfter(99, 254 * 254));
}

TEST(GenerateCaveTest, GridsWithoutInteriorComeBackRockWithoutDraws) {
    ResetCavernsForTest();
    const std::vector<std::pair<int, int>> sizes = {{1, 1}, {1, 6}, {2, 2}, {2, 9}, {9, 2}, {6, 1}};
    for (auto [w, h] : sizes) {
        SeedRandom(5);
        const TIntGrid grid = GenerateCave(w, h);
        const double next = RandomRange(1.0, 0.0);
        EXPECT_EQ(next, DrawAfter(5, 0)) << w << " x " << h;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) EXPECT_EQ(grid(x, y), 1) << w << " x " << h;
    }
}

TEST(GenerateCaveTest, OneSeedOneWorld) {
    ResetCavernsForTest();
    SeedRandom(1234);
    const TIntGrid first = GenerateCave(256, 256);
    SeedRandom(1234);
    EXPECT_TRUE(SameGrid(first, GenerateCave(256, 256)));
    SeedRandom(1235);
    EXPECT_FALSE(SameGrid(first, GenerateCave(256, 256)));
}

TEST(GenerateCaveTest, MatchesCellByCellCountingForManySeeds) {
    ResetCavernsForTest();
    for (int32_t seed = 0; seed < 40; ++seed) {
        SeedRandom(seed);
        const TIntGrid fast = GenerateCave(256, 256);
        SeedRandom(seed);
        ASSERT_TRUE(SameGrid(fast, LiteralGenerateCave(256, 256))) << "seed " << seed;
    }
    // Small and lopsided grids, where the cut windows reach across the whole interior.
    const std::vector<std::pair<int, int>> sizes = {{3, 3}, {4, 4}, {5, 3}, {3, 8}, {6, 5}, {13, 7}};
    for (auto [w, h] : sizes)
        for (int32_t seed = 0; seed < 20; ++seed) {
            SeedRandom(seed);
            const TIntGrid fast = GenerateCave(w, h);
            SeedRandom(seed);
            ASSERT_TRUE(SameGrid(fast, LiteralGenerateCave(w, h)))
                << w << " x " << h << " seed " << seed;
        }
}

TEST(NewWorldTest, SeedsFromTheClockAndKeepsCameraAndLight) {
    ResetCavernsForTest(4242);
    camX = -17;
    camY = 40;
    light = 30.0f;
    NewWorld();
    SeedRandom(4242);
    EXPECT_TRUE(SameGrid(walls, GenerateCave(256, 256)));
    EXPECT_EQ(camX, -17);
    EXPECT_EQ(camY, 40);
    EXPECT_EQ(light, 30.0f);
    ASSERT_EQ(fog.Width(), 256);
    ASSERT_EQ(labels.Width(), 256);
    for (int32_t y = 0; y < 256; ++y)
        for (int32_t x = 0; x < 256; ++x) ASSERT_EQ(fog(x, y), 0);
    EXPECT_FALSE(teleporters->IsEmpty());
}

TEST(NewWorldTest, ReplacesTheGridsOfThePreviousWorld) {
    ResetCavernsForTest(100);
    NewWorld();
    fog(40, 40) = 2;
    HeadlessAdvanceClock(1);
    teleporters = std::make_shared<TList<TTT>>();
    beasts = std::make_shared<TList<TBeast>>();
    const TIntGrid before = walls;
    NewWorld();
    EXPECT_FALSE(SameGrid(before, walls));
    EXPECT_EQ(fog(40, 40), 0);
}

}  // namespace
