// Pickups: placement, the animation cycle, collection against the hero's standing frame, scoring
// by the whole seconds left and the removal during the walk.
#include <gtest/gtest.h>

#include "stage_support.h"

namespace {

class PickupsTest : public QuorpleTest {
protected:
    void SetUp() override {
        QuorpleTest::SetUp();
        sheet = StandardSheet();
    }
    // Loads the sheet as painted so far; the hero stands at (200, 200) with 100 seconds left.
    void Start() {
        ASSERT_TRUE(sheet.Save());
        SetUpGameObjects();
        heroX = 200;
        heroY = 200;
        timeLeft = 6000;
    }
    std::vector<int> PickupXs() const {
        std::vector<int> xs;
        for (const auto& pickup : pickupList->ToArray()) xs.push_back(pickup->X);
        return xs;
    }
    TestSheet sheet;
};

TEST_F(PickupsTest, AddPickupAppendsAtTheCellsTopLeftPixel) {
    Start();
    EXPECT_EQ(AddPickup(0, 0), 0);
    EXPECT_EQ(AddPickup(63, 47), 0);
    std::vector<std::shared_ptr<SPR>> pickups = pickupList->ToArray();
    ASSERT_EQ(pickups.size(), 2u);
    EXPECT_EQ(pickups[0]->X, 0);
    EXPECT_EQ(pickups[0]->Y, 0);
    EXPECT_EQ(pickups[1]->X, 504);
    EXPECT_EQ(pickups[1]->Y, 376);
    EXPECT_EQ(pickups[1]->A, 0);
}

// Read back where the pickup is drawn, with a view offset, over 17 updates.
TEST_F(PickupsTest, AnimatesFourFramesOfFourUpdatesAtItsViewPosition) {
    Start();
    AddPickup(2, 3);
    const int expected[17] = {37, 37, 37, 38, 38, 38, 38, 39, 39, 39, 39, 40, 40, 40, 40, 37, 37};
    for (int update = 0; update < 17; ++update) {
        UpdatePickups(-8, 4);
        EXPECT_EQ(PixelAt(16 - 8, 24 + 4), TileColor(expected[update])) << "update " << update + 1;
    }
    EXPECT_EQ(collected, 0);
}

TEST_F(PickupsTest, CollectsEveryTouchedPickupInOnePassAndKeepsTheOthers) {
    Start();
    AddPickup(25, 25);  // under the hero at (200, 200)
    AddPickup(40, 40);  // far away
    AddPickup(26, 26);  // under the hero's lower right quarter
    score = 7;
    UpdatePickups(0, 0);
    EXPECT_EQ(collected, 2);
    EXPECT_EQ(score, 7 + 2 * 100);
    EXPECT_EQ(SoundCount("data/0.ogg"), 2);
    EXPECT_EQ(PickupXs(), std::vector<int>{320});
    EXPECT_EQ(pickupList->ToArray()[0]->A, 1);
    EXPECT_EQ(PixelAt(208, 208), TileColor(37)) << "drawn in the pass that collects it";
    UpdatePickups(0, 0);
    EXPECT_EQ(collected, 2);
}

// The standing frame is opaque only in its left four columns, the walking and airborne frames only
// in their right four, which is also where the standing frame lands mirrored. The first pickup
// frame is opaque only in its right half, the later ones only in their left half. The hero faces
// left showing frame 17 and the pickup shows frame 38, yet only the unmirrored standing frame
// against the first pickup frame decides.
TEST_F(PickupsTest, TestsTheUnmirroredStandingFrameWhateverTheHeroShows) {
    for (int frame = 16; frame <= 19; ++frame) sheet.FillFrame(kHeroCut, frame, kBlack);
    for (int frame = 37; frame <= 40; ++frame) sheet.FillFrame(kTileCut, frame, kBlack);
    for (int x = 0; x < 4; ++x) {
        for (int y = 0; y < 16; ++y) {
            sheet.SetFramePixel(kHeroCut, 16, x, y, HeroColor(16));
            for (int frame = 17; frame <= 19; ++frame)
                sheet.SetFramePixel(kHeroCut, frame, 12 + x, y, HeroColor(frame));
        }
        for (int y = 0; y < 8; ++y) {
            sheet.SetFramePixel(kTileCut, 37, 4 + x, y, TileColor(37));
            for (int frame = 38; frame <= 40; ++frame)
                sheet.SetFramePixel(kTileCut, frame, x, y, TileColor(frame));
        }
    }
    Start();
    facing = 1;
    struct Case { const char* name; int32_t heroX; int32_t collected; };
    const Case cases[] = {
        {"standing frame over the first pickup frame", 204, 1},
        {"standing frame over the later pickup frames only", 200, 0},
        {"shown or mirrored frame over the first pickup frame only", 190, 0},
    };
    for (const Case& c : cases) {
        pickupList->Clear();
        collected = 0;
        heroX = c.heroX;
        animCounter = 4;
        AddPickup(25, 25);  // x 200..207
        pickupList->ToArray()[0]->A = 3;
        UpdatePickups(0, 0);
        EXPECT_EQ(collected, c.collected) << c.name;
    }
}

TEST_F(PickupsTest, ScoresTheWholeSecondsLeft) {
    Start();
    struct Case { int32_t timeLeft; int32_t points; };
    for (Case c : {Case{17999, 299}, Case{60, 1}, Case{59, 0}, Case{0, 0}}) {
        score = 0;
        collected = 0;
        timeLeft = c.timeLeft;
        const int sounds = SoundCount("data/0.ogg");
        AddPickup(25, 25);
        UpdatePickups(0, 0);
        EXPECT_EQ(score, c.points) << "timeLeft " << c.timeLeft;
        EXPECT_EQ(collected, 1) << "timeLeft " << c.timeLeft;
        EXPECT_EQ(SoundCount("data/0.ogg"), sounds + 1) << "timeLeft " << c.timeLeft;
    }
}

TEST_F(PickupsTest, AnEmptyListDrawsAndChangesNothing) {
    Start();
    UpdatePickups(0, 0);
    EXPECT_EQ(collected, 0);
    EXPECT_EQ(score, 0);
    EXPECT_TRUE(HeadlessSoundLog().empty());
    EXPECT_EQ(PixelAt(200, 200), kBlack);
}

}  // namespace
