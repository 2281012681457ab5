// Tests of caverns' movement: key repeat on the wrapping clock, the order in which the arrow keys
// are asked, the player's step through teleporters onto beasts, and the camera follow.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless.h"
#include "routines.h"
#include "support.h"

namespace {

constexpr uint32_t kPassMs = 16;  // the frame loop's ticker period

// A long open corridor on row 2 of a small world, the player at its left end (column 2).
void SetCorridorWorld(uint32_t startMs) {
    ResetCavernsForTest(startMs);
    SetWorldFromArt({"##############################", "#............................#",
                     "#............................#", "#............................#",
                     "##############################"});
    playerX = 2;
    playerY = 2;
}

// Runs the movement of `passes` frame passes, 16 ms apart; returns the player's column after each.
std::vector<int32_t> ColumnsOverPasses(int passes) {
    std::vector<int32_t> columns;
    for (int i = 0; i < passes; ++i) {
        HandleInput();
        columns.push_back(playerX);
        HeadlessAdvanceClock(kPassMs);
    }
    return columns;
}

class KeyRepeatTest : public ::testing::TestWithParam<uint32_t> {};

// Held Right: a step at the press, then one every eighth pass (128 ms > 125 ms), also across the
// clock's wrap from 0xFFFFFFFF to 0 and from the largest positive reading to the most negative.
TEST_P(KeyRepeatTest, HeldKeyStepsAtThePressThenEveryEighthPass) {
    SetCorridorWorld(GetParam());
    HeadlessKeyDown(kKeyRight);
    const std::vector<int32_t> columns = ColumnsOverPasses(20);
    const std::vector<int32_t> expected = {3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5};
    EXPECT_EQ(columns, expected);
}

// Named by the clock's first reading in hex, where the wraps are plain to see.
std::string ClockStartName(const ::testing::TestParamInfo<uint32_t>& info) {
    char name[24];
    std::snprintf(name, sizeof name, "clock_from_0x%08X", static_cast<unsigned>(info.param));
    return name;
}

INSTANTIATE_TEST_SUITE_P(ClockStarts, KeyRepeatTest,
                         ::testing::Values(1000u, 0xFFFFFF80u, 0x7FFFFF80u), ClockStartName);

TEST(KeyRepeatTest, PressStepsWhateverTheTimeSinceTheLastStep) {
    SetCorridorWorld(1000);
    HeadlessTapKey(kKeyRight);
    HandleInput();
    HeadlessAdvanceClock(kPassMs);
    HeadlessTapKey(kKeyRight);
    HandleInput();
    EXPECT_EQ(playerX, 4);
    EXPECT_EQ(keyTimes[kKeyRight - kKeyLeft], static_cast<int32_t>(1000 + kPassMs));
}

TEST(KeyRepeatTest, PressesBetweenTwoPassesGiveOneStep) {
    SetCorridorWorld(1000);
    HeadlessTapKey(kKeyRight);
    HeadlessTapKey(kKeyRight);
    EXPECT_EQ(ColumnsOverPasses(3), (std::vector<int32_t>{3, 3, 3}));
}

TEST(KeyRepeatTest, HeldKeyIsNotAskedBeforeTheIntervalRunsOut) {
    SetCorridorWorld(1000);
    keyTimes[kKeyRight - kKeyLeft] = 1000 - 125;  // exactly 125 ms: not yet
    HeadlessKeyDown(kKeyRight);
    KeyPressCount(kKeyRight);  // the press is spent; only the held state remains
    EXPECT_EQ(KeyRepeat(kKeyRight), 0);
    HeadlessAdvanceClock(1);
    EXPECT_EQ(KeyRepeat(kKeyRight), 1);
}

TEST(KeyRepeatTest, StepIntoRockStillRecordsTheTime) {
    SetCorridorWorld(1000);
    walls(3, 2) = 1;
    HeadlessKeyDown(kKeyRight);
    HandleInput();
    EXPECT_EQ(playerX, 2);
    EXPECT_EQ(keyTimes[kKeyRight - kKeyLeft], 1000);
    walls(3, 2) = 0;  // the way opens, but the held key waits out its interval first
    HeadlessAdvanceClock(kPassMs);
    EXPECT_EQ(ColumnsOverPasses(8), (std::vector<int32_t>{2, 2, 2, 2, 2, 2, 2, 3}));
}

TEST(HandleInputTest, RightWithLeftGivesNoStepAndLetsDownAndUpBeAsked) {
    SetCorridorWorld(1000);
    HeadlessTapKey(kKeyRight);
    HeadlessTapKey(kKeyLeft);
    HeadlessTapKey(kKeyDown);
    HandleInput();
    EXPECT_EQ(playerX, 2);
    EXPECT_EQ(playerY, 3);
    EXPECT_EQ(keyTimes[kKeyRight - kKeyLeft], 1000);
    EXPECT_EQ(keyTimes[kKeyLeft - kKeyLeft], 1000);
    EXPECT_EQ(keyTimes[kKeyDown - kKeyLeft], 1000);
}

TEST(HandleInputTest, UpWithRightStepsRightAndKeepsUpForTheNextPass) {
    SetCorridorWorld(1000);
    HeadlessTapKey(kKeyUp);
    HeadlessTapKey(kKeyRight);
    HandleInput();
    EXPECT_EQ(std::make_pair(playerX, playerY), std::make_pair(3, 2));
    EXPECT_EQ(keyTimes[kKeyUp - kKeyLeft], 0);
    HeadlessAdvanceClock(kPassMs);
    HandleInput();
    EXPECT_EQ(std::make_pair(playerX, playerY), std::make_pair(3, 1));
}

std::shared_ptr<TBeast> PutBeast(int32_t x, int32_t y, int32_t kind) {
    auto beast = std::make_shared<TBeast>();
    beast->X = x;
    beast->Y = y;
    beast->Kind = kind;
    beasts->AddLast(beast);
    return beast;
}

TEST(MovePlayerTest, TeleporterSendsOnAndOnlyTheDestinationsBeastsAreTouched) {
    SetCorridorWorld(1000);
    TTT::Create(3, 2, 20, 1);
    TTT::Create(3, 2, 25, 3);  // a second teleporter on the same cell is never taken
    TTT::Create(20, 1, 8, 3);  // nor one on the destination
    // Beasts of opposite kinds, so a touch on the teleporter's own cell can't pass for the right one.
    PutBeast(3, 2, 1);
    PutBeast(20, 1, -1);
    MovePlayer(1, 0);
    EXPECT_EQ(std::make_pair(playerX, playerY), std::make_pair(20, 1));
    EXPECT_EQ(light, 90.0f);
    EXPECT_EQ(flashGreen, 0);
    EXPECT_EQ(beasts->Count(), 2);  // the friendly beast left behind is still there
}

TEST(MovePlayerTest, RockStopsTheStepBeforeTeleportersAndBeasts) {
    SetCorridorWorld(1000);
    playerY = 1;
    TTT::Create(2, 0, 5, 2);
    PutBeast(2, 0, -1);
    MovePlayer(0, -1);
    EXPECT_EQ(std::make_pair(playerX, playerY), std::make_pair(2, 1));
    EXPECT_EQ(light, 110.0f);
}

TEST(MovePlayerTest, EveryBeastOnTheCellIsTouchedInListOrder) {
    SetCorridorWorld(1000);
    PutBeast(3, 2, -1);
    PutBeast(4, 2, -1);
    PutBeast(3, 2, -1);
    PutBeast(3, 2, 1);
    MovePlayer(1, 0);
    EXPECT_EQ(light, 90.0f);        // -20 - 20 + 20
    EXPECT_EQ(flashGreen, 181);     // the friendly beast, last in the list, came last
    EXPECT_EQ(beasts->Count(), 3);  // the friendly one left the list during the walk
}

struct TCameraCase {
    int32_t offsetX, offsetY;  // player minus camera
    int32_t moveX, moveY;      // the camera's move in one pass
};

void PrintTo(const TCameraCase& c, std::ostream* out) {
    *out << "offset " << c.offsetX << ", " << c.offsetY;
}

class CameraTest : public ::testing::TestWithParam<TCameraCase> {};

TEST_P(CameraTest, MovesOnlyOutsideTheDeadZoneAndAtMostThreeCells) {
    const TCameraCase& c = GetParam();
    ResetCavernsForTest();
    camX = 100;
    camY = 100;
    playerX = camX + c.offsetX;
    playerY = camY + c.offsetY;
    FollowCamera();
    EXPECT_EQ(camX - 100, c.moveX) << c.offsetX;
    EXPECT_EQ(camY - 100, c.moveY) << c.offsetY;
}

INSTANTIATE_TEST_SUITE_P(Offsets, CameraTest, ::testing::Values(
    TCameraCase{30, 25, 0, 0}, TCameraCase{50, 35, 0, 0}, TCameraCase{29, 24, -1, -1},
    TCameraCase{51, 36, 1, 1}, TCameraCase{60, 40, 3, 3}, TCameraCase{-200, -200, -3, -3},
    TCameraCase{27, 37, -3, 2}),
    [](const ::testing::TestParamInfo<TCameraCase>& info) {
        return "offset_" + NumberName(info.param.offsetX) + "_" + NumberName(info.param.offsetY);
    });

TEST(CameraTest, ScrollsToTheDeadZoneThreeCellsAPassAndStops) {
    ResetCavernsForTest();
    playerX = 10;
    playerY = 30;
    std::vector<int32_t> seen;
    for (int i = 0; i < 9; ++i) {
        FollowCamera();
        seen.push_back(camX);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{-3, -6, -9, -12, -15, -18, -20, -20, -20}));
    EXPECT_EQ(camY, 0);  // row offset 30 lies in the dead zone
}

TEST(CameraTest, FarJumpTakesThirtyPassesBack) {
    ResetCavernsForTest();
    playerX = 140;
    playerY = 30;
    int passes = 0;
    while (playerX - camX > 50) {
        FollowCamera();
        ++passes;
    }
    EXPECT_EQ(passes, 30);
    EXPECT_EQ(playerX - camX, 50);
}

}  // namespace
