// Tests of caverns' region labelling and cave building: the flood fill on awkward shapes, the caves
// kept and their order, the teleporter chain and exit, the start cell and the beast lattice.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

#include "platform/headless.h"
#include "routines.h"
#include "support.h"

namespace {

using TCells = std::set<std::pair<int32_t, int32_t>>;

TCells CellsLabelled(int32_t id) {
    TCells cells;
    for (int32_t y = 0; y < labels.Height(); ++y)
        for (int32_t x = 0; x < labels.Width(); ++x)
            if (labels(x, y) == id) cells.insert({x, y});
    return cells;
}

TCells OpenCells() {
    TCells cells;
    for (int32_t y = 0; y < walls.Height(); ++y)
        for (int32_t x = 0; x < walls.Width(); ++x)
            if (walls(x, y) == 0) cells.insert({x, y});
    return cells;
}

// A rock grid of w × h with the rectangles x0..x1, y0..y1 (bounds included) opened.
void SetWorldOfRooms(int32_t w, int32_t h, const std::vector<std::array<int32_t, 4>>& rooms) {
    SetWorldFromArt({}, w, h);
    for (const auto& room : rooms)
        for (int32_t x = room[0]; x <= room[2]; ++x)
            for (int32_t y = room[1]; y <= room[3]; ++y) walls(x, y) = 0;
}

struct TFillCase {
    const char* name;
    std::vector<std::string> art;
    int32_t count;  // the size of the region from every one of its cells
};

void PrintTo(const TFillCase& c, std::ostream* out) { *out << c.name; }

class FloodFillTest : public ::testing::TestWithParam<TFillCase> {};

// From every open cell of a one-region world the fill labels all open cells once and counts them.
TEST_P(FloodFillTest, LabelsTheWholeRegionFromAnyCell) {
    const TFillCase& c = GetParam();
    SetWorldFromArt(c.art);
    const TCells open = OpenCells();
    ASSERT_EQ(static_cast<int32_t>(open.size()), c.count) << c.name;
    for (auto [x, y] : open) {
        labels = TIntGrid(walls.Width(), walls.Height());
        EXPECT_EQ(FloodFill(x, y, 7), c.count) << c.name << " from " << x << ", " << y;
        EXPECT_EQ(CellsLabelled(7), open) << c.name << " from " << x << ", " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, FloodFillTest, ::testing::Values(
    TFillCase{"single cell", {"###", "#.#", "###"}, 1},
    TFillCase{"ring around rock",
              {"#######", "#.....#", "#.###.#", "#.###.#", "#.....#", "#######"}, 14},
    TFillCase{"winding corridor",
              {"#########", "#.......#", "#######.#", "#.......#", "#.#######", "#.....#.#",
               "#####...#", "#########"}, 25}),
    [](const ::testing::TestParamInfo<TFillCase>& info) { return CaseName(info.param.name); });

TEST(FloodFillTest, CornerContactJoinsNothing) {
    SetWorldFromArt({"####", "#.##", "##.#", "####"});
    EXPECT_EQ(FloodFill(1, 1, 1), 1);
    EXPECT_EQ(labels(2, 2), 0);
    EXPECT_EQ(FloodFill(2, 2, 2), 1);
    EXPECT_EQ(labels(1, 1), 1);
}

TEST(FloodFillTest, FillsAWhollyOpenInteriorWithoutNesting) {
    SetWorldOfRooms(256, 256, {{1, 1, 254, 254}});
    EXPECT_EQ(FloodFill(128, 77, 3), 254 * 254);
    EXPECT_EQ(CellsLabelled(3), OpenCells());
}

TEST(FloodFillTest, LeavesOtherRegionsAndRockAlone) {
    SetWorldFromArt({"######", "#..#.#", "######"});
    EXPECT_EQ(FloodFill(1, 1, 5), 2);
    EXPECT_EQ(labels(4, 1), 0);
    EXPECT_EQ(labels(3, 1), 0);
}

// The teleporters in list order, each as X, Y, DestX, DestY.
std::vector<std::array<int32_t, 4>> TeleporterChain() {
    std::vector<std::array<int32_t, 4>> chain;
    for (const auto& t : *teleporters) chain.push_back({t->X, t->Y, t->DestX, t->DestY});
    return chain;
}

TEST(BuildCavesTest, RegionOfExactly400CellsIsNoCave) {
    ResetCavernsForTest();
    SetWorldOfRooms(22, 22, {{1, 1, 20, 20}});  // 20 × 20
    EXPECT_FALSE(BuildCaves());
    EXPECT_TRUE(teleporters->IsEmpty());
    EXPECT_TRUE(beasts->IsEmpty());
    EXPECT_EQ(playerX, 20);
    EXPECT_EQ(playerY, 20);
}

TEST(BuildCavesTest, OneCaveOf401CellsStartsAtItsFirstCellAndExitsAtItsLast) {
    ResetCavernsForTest();
    SetWorldOfRooms(23, 22, {{2, 1, 21, 20}, {1, 5, 1, 5}});  // 400 cells and a knob on the left
    ASSERT_TRUE(BuildCaves());
    EXPECT_EQ(playerX, 1);
    EXPECT_EQ(playerY, 5);
    using T = std::vector<std::array<int32_t, 4>>;
    EXPECT_EQ(TeleporterChain(), (T{{21, 20, -1, -1}}));
}

TEST(BuildCavesTest, NumbersEveryRegionAndChainsCavesFromSmallestToLargest) {
    ResetCavernsForTest();
    // In scan order: 30 cells, 900, 12, 500 and 450 cells.
    SetWorldOfRooms(90, 34, {{1, 1, 1, 30}, {3, 1, 32, 30}, {34, 1, 34, 12}, {36, 1, 55, 25},
                             {57, 1, 74, 25}});
    ASSERT_TRUE(BuildCaves());
    EXPECT_EQ(labels(1, 1), 1);
    EXPECT_EQ(labels(3, 1), 2);
    EXPECT_EQ(labels(34, 1), 3);
    EXPECT_EQ(labels(36, 1), 4);
    EXPECT_EQ(labels(57, 1), 5);
    EXPECT_EQ(labels(2, 1), 0);
    // 450 -> 500 -> 900, each from its last cell to the next cave's first cell.
    using T = std::vector<std::array<int32_t, 4>>;
    EXPECT_EQ(TeleporterChain(), (T{{74, 25, 36, 1}, {55, 25, 3, 1}, {32, 30, -1, -1}}));
    EXPECT_EQ(playerX, 57);
    EXPECT_EQ(playerY, 1);
}

TEST(BuildCavesTest, CavesOfEqualSizeKeepScanOrder) {
    ResetCavernsForTest();
    // Two caves of 420 cells; the one met first has its first cell further down, so the scan
    // order, not the row, decides.
    SetWorldOfRooms(50, 40, {{1, 19, 21, 38}, {23, 1, 43, 20}});
    ASSERT_TRUE(BuildCaves());
    using T = std::vector<std::array<int32_t, 4>>;
    EXPECT_EQ(TeleporterChain(), (T{{21, 38, 23, 1}, {43, 20, -1, -1}}));
    EXPECT_EQ(playerX, 1);
    EXPECT_EQ(playerY, 19);
}

TEST(BuildCavesTest, OneBeastOnEveryOpenLatticeCellInSealedPocketsToo) {
    ResetCavernsForTest();
    // One cave, and a pocket of one cell on the lattice cell (26, 26).
    SetWorldOfRooms(40, 40, {{1, 1, 22, 22}, {26, 26, 26, 26}});
    ASSERT_TRUE(BuildCaves());
    std::vector<std::pair<int32_t, int32_t>> placed;
    for (const auto& beast : *beasts) placed.push_back({beast->X, beast->Y});
    EXPECT_EQ(placed, (std::vector<std::pair<int32_t, int32_t>>{{13, 13}, {26, 26}}));
}

TEST(BuildCavesTest, BeastsContinueTheWorldsDrawsInLatticeOrder) {
    ResetCavernsForTest(5000);
    NewWorld();
    // The same sequence again: the cave's draws, then per open lattice cell the kind and the timer.
    SeedRandom(5000);
    GenerateCave(256, 256);
    std::vector<std::array<int32_t, 4>> expected;
    for (int32_t x = 0; x < 256; x += 13)
        for (int32_t y = 0; y < 256; y += 13) {
            if (walls(x, y) != 0) continue;
            const int32_t kind = RandomInt(0, 10) == 0 ? 1 : -1;
            expected.push_back({x, y, kind, 5000 + RandomInt(0, 100)});
        }
    std::vector<std::array<int32_t, 4>> made;
    for (const auto& beast : *beasts) made.push_back({beast->X, beast->Y, beast->Kind, beast->Timer});
    EXPECT_EQ(made, expected);
    for (const auto& [x, y, kind, timer] : made) {
        EXPECT_GT(x, 0);
        EXPECT_GT(y, 0);
    }
}

TEST(BuildCavesTest, GameWorldChainEndsInTheExitAndStartsInTheSmallestCave) {
    ResetCavernsForTest(777);
    NewWorld();
    const std::vector<std::shared_ptr<TTT>> chain = teleporters->ToArray();
    ASSERT_FALSE(chain.empty());
    EXPECT_EQ(chain.back()->DestX, -1);
    EXPECT_EQ(chain.back()->DestY, -1);
    // The player's cave holds the first teleporter; each teleporter leads into the cave of the next.
    EXPECT_EQ(labels(playerX, playerY), labels(chain.front()->X, chain.front()->Y));
    for (size_t k = 0; k + 1 < chain.size(); ++k) {
        EXPECT_EQ(labels(chain[k]->DestX, chain[k]->DestY), labels(chain[k + 1]->X, chain[k + 1]->Y));
        EXPECT_EQ(walls(chain[k]->DestX, chain[k]->DestY), 0);
    }
}

}  // namespace
