// Tests of the beasts: creation with its timer offset, the timed random walk, steps into rock and
// the touches that feed or drain the light. Relies on the headless clock and random generator.
#include <gtest/gtest.h>

#include "platform/headless.h"
#include "routines.h"
#include "sight_support.h"

namespace {

constexpr uint32_t kStart = 5000;

// A corridor of open cells from (1, 1) to (7, 1), and a closed cell at (9, 1).
class BeastsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetCavernsForTest(kStart);
        SetWorldFromArt({"###########",
                         "#.......#.#",
                         "###########"});
        playerX = 4;
        playerY = 1;
    }

    // A beast due to move: its timer lies further back than its interval.
    static std::shared_ptr<TBeast> AddDueBeast(int32_t x, int32_t y, int32_t kind) {
        auto beast = std::make_shared<TBeast>();
        beast->X = x;
        beast->Y = y;
        beast->Kind = kind;
        beast->Timer = static_cast<int32_t>(HeadlessClock() - 1000);
        beasts->AddLast(beast);
        return beast;
    }
};

TEST_F(BeastsTest, CreateReadsTheClockThenDrawsTheOffsetAndAppends) {
    for (uint32_t clock : {kStart, 0x7FFFFFF0u}) {  // the second wraps past the largest int
        SCOPED_TRACE(clock);
        ResetCavernsForTest(clock);
        SeedRandom(77);
        const int32_t offset = RandomInt(0, 100);
        SeedRandom(77);
        TBeast::Create(3, 1, -1);
        TBeast::Create(5, 1, 1);
        const auto all = beasts->ToArray();
        ASSERT_EQ(all.size(), 2u);
        EXPECT_EQ(all[0]->X, 3);
        EXPECT_EQ(all[0]->Y, 1);
        EXPECT_EQ(all[0]->Kind, -1);
        EXPECT_EQ(all[0]->Timer, static_cast<int32_t>(clock + offset));
        EXPECT_EQ(all[1]->Kind, 1);
    }
}

TEST_F(BeastsTest, ABeastMovesOnlyAfterMoreThanItsInterval) {
    struct Case {
        int32_t kind, sinceTimer;
        bool moves;
    };
    const Case cases[] = {{1, 300, false}, {1, 301, true},  {-1, 100, false},
                          {-1, 101, true}, {-1, -50, false}, {1, -100, false}};
    for (uint32_t clock : {kStart, 0x80000020u}) {  // the second lies just past the wrap to negative
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "clock " << clock << " kind " << c.kind << " since "
                                            << c.sinceTimer);
            ResetCavernsForTest(clock);
            SetWorldFromArt(OpenRoomArt(9, 5));
            playerX = playerY = 1;
            auto beast = AddDueBeast(4, 2, c.kind);
            beast->Timer = static_cast<int32_t>(clock - c.sinceTimer);
            TBeast::Update();
            EXPECT_EQ(beast->Timer == static_cast<int32_t>(clock), c.moves);
        }
    }
}

TEST_F(BeastsTest, AStepIntoRockStillRestartsTheInterval) {
    auto beast = AddDueBeast(9, 1, -1);
    ASSERT_TRUE(SeedForSteps({1, -1}));
    TBeast::Update();
    EXPECT_EQ(beast->X, 9);
    EXPECT_EQ(beast->Timer, static_cast<int32_t>(kStart));
    HeadlessAdvanceClock(100);
    TBeast::Update();  // not yet due: draws nothing
    EXPECT_EQ(beast->Timer, static_cast<int32_t>(kStart));
    HeadlessAdvanceClock(1);
    TBeast::Update();  // the second draw, -1, also meets rock
    EXPECT_EQ(beast->X, 9);
    EXPECT_EQ(beast->Timer, static_cast<int32_t>(kStart + 101));
}

TEST_F(BeastsTest, StepsFollowTheDrawsDThenE) {
    // d = 0 draws e as the row step; d = 1 draws nothing more.
    auto first = AddDueBeast(2, 1, 1);
    auto second = AddDueBeast(6, 1, -1);
    ASSERT_TRUE(SeedForSteps({0, 1, 1}));
    TBeast::Update();
    EXPECT_EQ(first->X, 2);  // (0, 1) meets rock
    EXPECT_EQ(second->X, 7);
}

TEST_F(BeastsTest, AFriendlyTouchRemovesTheBeastAndLaterBeastsStillMove) {
    auto friendly = AddDueBeast(3, 1, 1);
    auto later = AddDueBeast(6, 1, -1);
    ASSERT_TRUE(SeedForSteps({1, -1}));
    TBeast::Update();
    EXPECT_EQ(friendly->X, 4);
    EXPECT_EQ(light, 130.0f);
    EXPECT_EQ(flashRed, 181);
    EXPECT_EQ(flashGreen, 181);
    EXPECT_EQ(later->X, 5);
    EXPECT_EQ(later->Timer, static_cast<int32_t>(kStart));
    const auto left = beasts->ToArray();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], later);
}

TEST_F(BeastsTest, AHostileBeastOnThePlayerDrainsAgainWithEveryStillStep) {
    auto hostile = AddDueBeast(playerX, playerY, -1);
    ASSERT_TRUE(SeedForSteps({0, 0, 0, 0}));
    TBeast::Update();
    EXPECT_EQ(light, 90.0f);
    EXPECT_EQ(flashRed, 181);
    EXPECT_EQ(flashGreen, 0);
    HeadlessAdvanceClock(101);
    TBeast::Update();
    EXPECT_EQ(light, 70.0f);
    EXPECT_EQ(hostile->X, playerX);
    EXPECT_EQ(beasts->Count(), 1);
}

TEST_F(BeastsTest, BeastsSharingThePlayersCellAreAllTouchedInListOrder) {
    AddDueBeast(playerX, playerY, 1);
    AddDueBeast(playerX, playerY, 1);
    auto hostile = AddDueBeast(playerX, playerY, -1);
    ASSERT_TRUE(SeedForSteps({0, 0, 0, 0, 0, 0}));
    TBeast::Update();
    EXPECT_EQ(light, 130.0f);
    EXPECT_EQ(flashGreen, 0);  // the hostile beast came last
    const auto left = beasts->ToArray();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], hostile);
}

TEST_F(BeastsTest, SixHostileTouchesTakeTheLightBelowZeroAndFiveDoNot) {
    auto hostile = AddDueBeast(playerX, playerY, -1);
    for (int touch = 0; touch < 5; ++touch) hostile->TOETEN();
    EXPECT_EQ(light, 10.0f);
    EXPECT_FALSE(light < 0.0f);
    hostile->TOETEN();
    EXPECT_EQ(light, -10.0f);
    EXPECT_EQ(beasts->Count(), 1);
}

}  // namespace
