// Stage maps: decoding a stage picture through the back buffer into cell values and pickups, and
// drawing the grid's visible columns.
#include <gtest/gtest.h>

#include <set>

#include "stage_support.h"

namespace {

constexpr int kPicture = 16;  // decoded by DecodeStageMap(1)

class StageMapTest : public QuorpleTest {
protected:
    void SetUp() override {
        QuorpleTest::SetUp();
        sheet = StandardSheet();
        sheet.FillFrame(kScreenCut, kPicture, kNoKeyColor);
    }
    void Paint(int x, int y, int key) {
        sheet.SetFramePixel(kScreenCut, kPicture, x, y, KeyColor(key));
    }
    void Start() {
        ASSERT_TRUE(sheet.Save());
        SetUpGameObjects();
    }
    // Decodes with the generator at its fixed state, as in a fresh run.
    void DecodeFromFreshGenerator() {
        HeadlessReset();
        ASSERT_TRUE(OpenDisplay(640, 480, 0, 60, 0));
        DecodeStageMap(1);
    }
    std::vector<std::pair<int, int>> Pickups() const {
        std::vector<std::pair<int, int>> out;
        for (const auto& pickup : pickupList->ToArray()) out.emplace_back(pickup->X, pickup->Y);
        return out;
    }
    TestSheet sheet;
};

TEST_F(StageMapTest, DecodesFixedKeysAndPlacesPickupsInCellOrder) {
    Paint(5, 0, 5);
    Paint(6, 0, 6);
    Paint(9, 0, 9);
    Paint(3, 2, 8);
    Paint(1, 2, 7);
    Paint(63, 47, 7);
    Start();
    stageMap(0, 0) = 12;  // every cell is rewritten
    DecodeStageMap(1);
    EXPECT_EQ(stageMap(5, 0), 8);
    EXPECT_EQ(stageMap(6, 0), 9);
    EXPECT_EQ(stageMap(9, 0), 3);
    EXPECT_EQ(stageMap(1, 2), 0);
    EXPECT_TRUE(stageMap(3, 2) == 4 || stageMap(3, 2) == 5);
    EXPECT_EQ(stageMap(0, 0), 0);
    EXPECT_EQ(Pickups(), (std::vector<std::pair<int, int>>{{8, 16}, {24, 16}, {504, 376}}));
}

// One draw per random key, cell by cell: the values follow a replay of the generator.
TEST_F(StageMapTest, DrawsOnceForEachRandomKeyInCellOrder) {
    const int keys[] = {1, 5, 2, 3, 9, 4, 8, 6, 7};
    for (int i = 0; i < 9; ++i) Paint(i, 0, keys[i]);
    Paint(0, 1, 1);
    Start();

    HeadlessReset();
    std::vector<int> expected;
    expected.push_back(static_cast<int>(RandomRange(3.0, 0.0)));
    expected.push_back(8);
    expected.push_back(4 + static_cast<int>(RandomRange(2.0, 0.0)));
    expected.push_back(6 + static_cast<int>(RandomRange(2.0, 0.0)));
    expected.push_back(3);
    expected.push_back(10 + static_cast<int>(RandomRange(3.0, 0.0)));
    expected.push_back(4 + static_cast<int>(RandomRange(2.0, 0.0)));
    expected.push_back(9);
    expected.push_back(0);
    const int below = static_cast<int>(RandomRange(3.0, 0.0));
    const double next = RandomRange(1.0, 0.0);

    DecodeFromFreshGenerator();
    for (int i = 0; i < 9; ++i) EXPECT_EQ(stageMap(i, 0), expected[i]) << "column " << i;
    EXPECT_EQ(stageMap(0, 1), below);
    EXPECT_EQ(RandomRange(1.0, 0.0), next) << "no draw for any other cell";
}

// Rows of one random key each over the whole picture: every variant shows, never the top.
TEST_F(StageMapTest, RandomValuesStayBelowTheTopOfTheirRanges) {
    struct Band { int key; int low; int high; };
    const Band bands[] = {{1, 0, 2}, {2, 4, 5}, {3, 6, 7}, {4, 10, 12}, {8, 4, 5}};
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) Paint(x, y, bands[y / 10].key);
    Start();
    DecodeStageMap(1);
    for (int band = 0; band < 5; ++band) {
        std::set<int> seen, all;
        for (int y = band * 10; y < std::min(48, band * 10 + 10); ++y)
            for (int x = 0; x < 64; ++x) seen.insert(stageMap(x, y));
        for (int v = bands[band].low; v <= bands[band].high; ++v) all.insert(v);
        EXPECT_EQ(seen, all) << "key " << bands[band].key;
    }
}

// A transparent pixel decodes as what the pass drew beneath it, a pickup key included.
TEST_F(StageMapTest, TransparentPixelsDecodeWhatThePassDrewBeneath) {
    sheet.SetFramePixel(kScreenCut, kPicture, 10, 20, kBlack);
    sheet.SetFramePixel(kScreenCut, kPicture, 11, 20, kBlack);
    Start();
    PaintBackBuffer(0, 0, 64, 48, KeyColor(5));  // covered wherever the picture is opaque
    PaintBackBuffer(10, 20, 1, 1, KeyColor(7));
    DecodeStageMap(1);
    EXPECT_EQ(stageMap(10, 20), 0);
    EXPECT_EQ(stageMap(11, 20), 8);
    EXPECT_EQ(stageMap(12, 20), 0);
    EXPECT_EQ(Pickups(), (std::vector<std::pair<int, int>>{{80, 160}}));
}

// Key 2 equal to key 3 draws twice and keeps key 3's value; key 7 equal to key 8 places two
// pickups and draws once.
TEST_F(StageMapTest, KeysOfOneColourActInKeyOrder) {
    sheet.SetKey(3, KeyColor(2));
    sheet.SetKey(8, KeyColor(7));
    Paint(0, 0, 2);
    Paint(1, 0, 7);
    Start();

    HeadlessReset();
    RandomRange(2.0, 0.0);
    const int key3 = 6 + static_cast<int>(RandomRange(2.0, 0.0));
    const int key8 = 4 + static_cast<int>(RandomRange(2.0, 0.0));
    const double next = RandomRange(1.0, 0.0);

    DecodeFromFreshGenerator();
    EXPECT_EQ(stageMap(0, 0), key3);
    EXPECT_EQ(stageMap(1, 0), key8);
    EXPECT_EQ(Pickups(), (std::vector<std::pair<int, int>>{{8, 0}, {8, 0}}));
    EXPECT_EQ(RandomRange(1.0, 0.0), next);
}

// Tile value v drawn as frame v + 24; every column of the grid holds its own value.
TEST_F(StageMapTest, DrawTilesDrawsNineColumnsFromTheLeftEdgeAndEveryRow) {
    Start();
    for (int c = 0; c < 64; ++c) SetCells(c, 0, 1, 48, c % 13);
    auto columnColor = [](int c) { return TileColor(24 + c % 13); };
    struct Case { int ox; int firstColumn; int firstX; };
    for (Case c : {Case{-8, 1, 0}, Case{-12, 1, -4}, Case{-440, 55, 0}}) {
        ClearFrame();
        DrawTiles(c.ox, 0);
        for (int i = 0; i < 9; ++i) {
            const int x = std::max(c.firstX + 8 * i, 0);
            EXPECT_EQ(PixelAt(x, 0), columnColor(c.firstColumn + i))
                << "ox " << c.ox << " column " << c.firstColumn + i;
            EXPECT_EQ(PixelAt(x, 47 * 8 + 7), columnColor(c.firstColumn + i)) << "ox " << c.ox;
        }
        EXPECT_EQ(PixelAt(c.firstX + 72, 0), kBlack) << "a tenth column, ox " << c.ox;
        EXPECT_EQ(PixelAt(0, 48 * 8), kBlack) << "a 49th row, ox " << c.ox;
    }
}

}  // namespace
