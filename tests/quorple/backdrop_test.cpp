// The parallax backdrop: the sky by stage with its turned copy, and the positions of the far,
// middle and near layers, each drawn twice.
#include <gtest/gtest.h>

#include <set>

#include "stage_support.h"

namespace {

// Each layer is opaque only in a row of its own, pixel (i, row) coloured tag:i:row, so every
// pixel found in the back buffer tells where its copy of the layer was drawn.
struct Layer { int frame; uint32_t tag; int row; };
constexpr Layer kFar{4, 0x10, 0};
constexpr Layer kMiddle{27, 0x20, 1};
constexpr Layer kNear{3, 0x30, 2};

uint32_t LayerColor(const Layer& layer, int i) {
    return 0xFF000000u | layer.tag << 16 | static_cast<uint32_t>(i) << 8 |
           static_cast<uint32_t>(layer.row);
}

// Sky pixel (x, y) coloured frame:x:y.
uint32_t SkyColor(int frame, int x, int y) {
    return 0xFF000000u | static_cast<uint32_t>(frame) << 16 | static_cast<uint32_t>(x) << 8 |
           static_cast<uint32_t>(y);
}

class BackdropTest : public QuorpleTest {
protected:
    void SetUp() override {
        QuorpleTest::SetUp();
        sheet = StandardSheet();
        for (const Layer& layer : {kFar, kMiddle, kNear})
            for (int i = 0; i < 64; ++i)
                sheet.SetFramePixel(kScreenCut, layer.frame, i, layer.row, LayerColor(layer, i));
    }
    void Start() {
        ASSERT_TRUE(sheet.Save());
        SetUpGameObjects();
    }

    // The top-left corners of the copies of a layer that show in the back buffer.
    static std::set<std::pair<int, int>> CopiesOf(const Layer& layer) {
        std::set<std::pair<int, int>> copies;
        for (int y = 0; y < BackBufferHeight(); ++y)
            for (int x = 0; x < 200; ++x) {
                const uint32_t p = PixelAt(x, y);
                if ((p >> 16 & 0xFF) == layer.tag && (p & 0xFF) == static_cast<uint32_t>(layer.row))
                    copies.insert({x - static_cast<int>(p >> 8 & 0xFF), y - layer.row});
            }
        return copies;
    }
    TestSheet sheet;
};

// The copies stand at x and x - 64; the one at -64 never reaches the buffer.
std::set<std::pair<int, int>> Copies(int x, int y) {
    std::set<std::pair<int, int>> copies = {{x, y}};
    if (x > 0) copies.insert({x - 64, y});
    return copies;
}

TEST_F(BackdropTest, LayersStandWhereTheScrollAndTheDriftPutThem) {
    Start();
    struct Case {
        int scrollX, scrollY, drift;
        int farX, middleX, nearX;
        int farY, middleY, nearY;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0, 0, 0, 16},
        {2, 0, 0, 0, 0, 63, 0, 0, 16},     // -1 & 63 is 63
        {16, 0, 15, 63, 62, 56, 0, 0, 16},
        {0, 0, 16, 0, 63, 0, 0, 0, 16},    // the drift moves the clouds one pixel left
        {8, -4, 0, 0, 63, 60, 0, 0, 12},   // -4 / 6 and -4 / 10 truncate to 0
        {440, 322, 40, 37, 7, 36, 53, 32, 338},
        {-17, 0, 0, 1, 2, 8, 0, 0, 16},    // negative scrolls truncate toward zero too
    };
    for (const Case& c : cases) {
        ClearFrame();
        driftCounter = c.drift;
        DrawBackdrop(c.scrollX, c.scrollY);
        SCOPED_TRACE("scrollX " + std::to_string(c.scrollX) + " scrollY " +
                     std::to_string(c.scrollY) + " drift " + std::to_string(c.drift));
        EXPECT_EQ(CopiesOf(kFar), Copies(c.farX, c.farY));
        EXPECT_EQ(CopiesOf(kMiddle), Copies(c.middleX, c.middleY));
        EXPECT_EQ(CopiesOf(kNear), Copies(c.nearX, c.nearY));
    }
}

// The play pass scrolls by its view, (-ox, oy + 330): for the hero at (200, 200) in the open that
// is (176, 139). The open cells' tile is see-through here, so the backdrop shows.
TEST_F(BackdropTest, ThePlayPassScrollsTheLayersByTheView) {
    sheet.FillFrame(kTileCut, 24, kBlack);
    Start();
    playing = 1;
    stage = 2;
    timeLeft = 1000;
    heroX = 200;
    heroY = 200;
    fallSpeed = 0.0f;
    PlayPass();
    ASSERT_EQ(heroY, 200) << "a speed of 0.09 doesn't move the hero";
    EXPECT_EQ(CopiesOf(kFar), Copies(53, 23));
    EXPECT_EQ(CopiesOf(kMiddle), Copies(42, 13));
    EXPECT_EQ(CopiesOf(kNear), Copies(40, 155));
}

// Where the layers overlap the later covers the earlier: far, then middle, then near. Far and near
// are opaque all over, the middle layer only in its left half; all three stand at x 0, the near
// one from row 16 down.
TEST_F(BackdropTest, NearCoversMiddleAndMiddleCoversFar) {
    constexpr uint32_t kFarColor = 0xFF101010u;
    constexpr uint32_t kMiddleColor = 0xFF202020u;
    constexpr uint32_t kNearColor = 0xFF303030u;
    sheet.FillFrame(kScreenCut, kFar.frame, kFarColor);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 32; ++x)
            sheet.SetFramePixel(kScreenCut, kMiddle.frame, x, y, kMiddleColor);
    sheet.FillFrame(kScreenCut, kNear.frame, kNearColor);
    Start();
    DrawBackdrop(0, 0);
    EXPECT_EQ(PixelAt(40, 5), kFarColor);
    EXPECT_EQ(PixelAt(10, 5), kMiddleColor);
    EXPECT_EQ(PixelAt(10, 20), kNearColor);
    EXPECT_EQ(PixelAt(40, 20), kNearColor);
}

// A sky opaque only in its left half: the copy turned about (64, 48) fills the right half.
TEST_F(BackdropTest, SkyByStageCompletedByItsTurnedCopy) {
    for (int sky = 24; sky <= 26; ++sky)
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 32; ++x)
                sheet.SetFramePixel(kScreenCut, sky, x, y, SkyColor(sky, x, y));
    Start();
    struct Case { int stage; int sky; };
    for (Case c : {Case{0, 24}, Case{3, 24}, Case{4, 25}, Case{5, 25}, Case{6, 26}, Case{9, 26}}) {
        stage = c.stage;
        ClearFrame();
        DrawBackdrop(0, 600);  // the layers fall below the play area
        EXPECT_EQ(PixelAt(5, 40), SkyColor(c.sky, 5, 40)) << "stage " << c.stage;
        EXPECT_EQ(PixelAt(63, 47), SkyColor(c.sky, 0, 0)) << "stage " << c.stage;
        EXPECT_EQ(PixelAt(40, 10), SkyColor(c.sky, 23, 37)) << "stage " << c.stage;
    }
}

// What the last present left in the play area doesn't show through transparent skies.
TEST_F(BackdropTest, TransparentSkiesLeaveThePlayAreaBlack) {
    Start();
    PaintBackBuffer(0, 0, 640, 480, 0xFF123456u);
    DrawBackdrop(0, 600);
    EXPECT_EQ(PixelAt(0, 0), kBlack);
    EXPECT_EQ(PixelAt(63, 47), kBlack);
    EXPECT_EQ(PixelAt(64, 0), 0xFF123456u);
}

}  // namespace
