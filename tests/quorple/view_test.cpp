// The view offsets with their clamps, and the hero drawn where the view puts it, mirrored when it
// faces left. Relies on test_support.h.
#include "test_support.h"

namespace {

struct ViewCase {
    const char* name;
    int32_t heroX, heroY;
    int32_t ox, oy, heroScreenX, heroScreenY;
};
void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

class ViewTest : public QuorpleTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(ViewTest, OffsetsFollowTheHeroAndStopAtTheEdges) {
    const ViewCase& c = GetParam();
    heroX = c.heroX;
    heroY = c.heroY;
    const TView view = PlaceView();
    EXPECT_EQ(view.ox, c.ox);
    EXPECT_EQ(view.oy, c.oy);
    EXPECT_EQ(view.heroScreenX, c.heroScreenX);
    EXPECT_EQ(view.heroScreenY, c.heroScreenY);
}

// Vertically the clamps don't meet the follow rule: the view steps by 4 pixels at heroY 21 and
// by 2 at 342.
INSTANTIATE_TEST_SUITE_P(
    Cases, ViewTest,
    ::testing::Values(ViewCase{"OpenCountry", 200, 200, -176, -191, 24, 9},
                      ViewCase{"TopClampUpToY20", 200, 20, -176, -8, 24, 12},
                      ViewCase{"FollowsFromY21", 200, 21, -176, -12, 24, 9},
                      ViewCase{"FollowsUpToY341", 200, 341, -176, -332, 24, 9},
                      ViewCase{"BottomClampFromY342", 200, 342, -176, -334, 24, 8},
                      ViewCase{"BottomClampAtTheStageStart", 200, 360, -176, -334, 24, 26},
                      ViewCase{"LeftClampUpToX31", 31, 200, -8, -191, 23, 9},
                      ViewCase{"LeftClampMeetsTheFollowAtX32", 32, 200, -8, -191, 24, 9},
                      ViewCase{"FollowsUpToX464", 464, 200, -440, -191, 24, 9},
                      ViewCase{"RightClampFromX465", 465, 200, -440, -191, 25, 9},
                      ViewCase{"TopLeftCorner", 4, 3, -8, -8, -4, -5}),
    [](const ::testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });

// The hero's frame 16 is HeroColor(16) with a marked left column, so the mirror shows.
class HeroDrawTest : public QuorpleTest {
protected:
    static constexpr uint32_t kMark = 0xFFFF0000u;

    void SetUp() override {
        QuorpleTest::SetUp();
        TestSheet sheet = StandardSheet();
        for (int y = 0; y < 16; ++y) sheet.SetFramePixel(kHeroCut, 16, 0, y, kMark);
        ASSERT_TRUE(sheet.Save());
        SetUpGameObjects();
        playing = 1;
        stage = 2;
        timeLeft = 1000;
        SetCells(0, 46, 64, 2, kSolidCell);
        heroX = 200;
        heroY = 352;  // standing: drawn at (24, 18) of the screen
        fallSpeed = 1.0f;
    }
};

TEST_F(HeroDrawTest, FacingRightTheFrameIsDrawnAsItIs) {
    PlayPass();
    EXPECT_EQ(PixelAt(24, 30), kMark);
    EXPECT_EQ(PixelAt(39, 30), HeroColor(16));
    EXPECT_NE(PixelAt(40, 30), HeroColor(16));
    EXPECT_NE(PixelAt(30, 17), HeroColor(16));
    EXPECT_EQ(PixelAt(30, 18), HeroColor(16)) << "the frame's top row";
    EXPECT_EQ(PixelAt(30, 33), HeroColor(16)) << "its bottom row";
    EXPECT_NE(PixelAt(30, 34), HeroColor(16));
}

TEST_F(HeroDrawTest, FacingLeftTheFrameIsMirroredOverTheSameColumns) {
    facing = 1;
    PlayPass();
    EXPECT_EQ(PixelAt(24, 30), HeroColor(16));
    EXPECT_EQ(PixelAt(39, 30), kMark);
    EXPECT_NE(PixelAt(23, 30), HeroColor(16));
    EXPECT_NE(PixelAt(40, 30), kMark);
    // The scale is back to 1 for what follows.
    DrawFrame(heroStrip, 0, 0, 16);
    EXPECT_EQ(PixelAt(0, 0), kMark);
}

TEST_F(HeroDrawTest, TheFrameShowsStandingAirborneAndWalking) {
    PlayPass();
    EXPECT_EQ(PixelAt(30, 30), HeroColor(16)) << "standing";

    animCounter = 8;
    HeadlessKeyDown(kKeyRight);
    PlayPass();
    EXPECT_EQ(PixelAt(30, 30), HeroColor(18)) << "walking, the cycle's third frame";
    HeadlessKeyUp(kKeyRight);

    SetCells(0, 46, 64, 2, kOpenCell);
    SetCells(0, 47, 64, 1, kSolidCell);
    PlayPass();
    EXPECT_EQ(PixelAt(30, 30), HeroColor(17)) << "airborne";
}

}  // namespace
