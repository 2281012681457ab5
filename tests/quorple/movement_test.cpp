// The hero's walking, gravity, jump and collisions, the play pass's key reads and its stage
// triggers. Relies on test_support.h.
#include <vector>

#include "test_support.h"

namespace {

// A stage of open cells with a floor from row 46 on (y 368): a hero standing on it has heroY 352.
class MovementTest : public QuorpleTest {
protected:
    void SetUp() override {
        QuorpleTest::SetUp();
        stageMap = TIntGrid(64, 48);
        jumpSound = SilentSound("data/1.ogg");
        landSound = SilentSound("data/2.ogg");
    }

    void StandOnFloor(int32_t x) {
        SetCells(0, 46, 64, 2, kSolidCell);
        heroX = x;
        heroY = 352;
        fallSpeed = 1.0f;
        airborne = 0;
    }

    // heroY's change in each of the next passes without keys.
    std::vector<int32_t> Steps(int passes) {
        std::vector<int32_t> steps;
        for (int i = 0; i < passes; ++i) {
            const int32_t before = heroY;
            MoveHero(0, 0, 0);
            steps.push_back(heroY - before);
        }
        return steps;
    }
};

// Runs of equal steps: {{-2, 5}, {-1, 11}} is five steps of -2, then eleven of -1.
std::vector<int32_t> Runs(std::initializer_list<std::pair<int32_t, int>> runs) {
    std::vector<int32_t> steps;
    for (const auto& run : runs) steps.insert(steps.end(), run.second, run.first);
    return steps;
}

TEST_F(MovementTest, JumpFromFlatGroundRises21PixelsAndLandsOnThe44thPass) {
    StandOnFloor(100);
    MoveHero(0, 0, 0);
    ASSERT_EQ(heroY, 352);
    ASSERT_EQ(airborne, 0);
    MoveHero(0, 0, 1);  // the jump starts moving the hero from the next pass
    EXPECT_EQ(heroY, 352);
    EXPECT_EQ(fallSpeed, -1.5f);
    EXPECT_EQ(SoundCount("data/1.ogg"), 1);

    std::vector<int32_t> steps;
    for (int pass = 1; pass <= 44; ++pass) {
        const int32_t before = heroY;
        MoveHero(0, 0, pass == 10 ? 1 : 0);  // a press in the air is lost
        steps.push_back(heroY - before);
        EXPECT_EQ(SoundCount("data/2.ogg"), pass == 44 ? 1 : 0) << "pass " << pass;
        if (pass < 44) {
            EXPECT_EQ(animCounter, 4) << "pass " << pass;
        }
    }
    EXPECT_EQ(steps, Runs({{-2, 5}, {-1, 11}, {0, 11}, {1, 11}, {2, 5}, {0, 1}}));
    EXPECT_EQ(heroY, 352);
    EXPECT_EQ(airborne, 0);
    EXPECT_EQ(fallSpeed, 1.0f);
    EXPECT_EQ(SoundCount("data/1.ogg"), 1);
}

TEST_F(MovementTest, WalkingOffALedgeFallsOnePixelElevenTimesThenTwo) {
    SetCells(0, 30, 13, 1, kSolidCell);  // a ledge up to x 103, at y 240
    SetCells(0, 47, 64, 1, kSolidCell);
    heroX = 98;
    heroY = 224;
    fallSpeed = 1.0f;
    MoveHero(1, 0, 0);
    ASSERT_EQ(heroY, 224) << "still on the ledge";
    std::vector<int32_t> steps;
    for (int pass = 0; pass < 16; ++pass) {
        const int32_t before = heroY;
        MoveHero(1, 0, 0);
        steps.push_back(heroY - before);
    }
    EXPECT_EQ(steps, Runs({{1, 11}, {2, 5}}));
    EXPECT_EQ(heroX, 115);
    EXPECT_EQ(airborne, 1);
    EXPECT_GE(fallSpeed, 2.0f);
    EXPECT_EQ(SoundCount("data/2.ogg"), 0);
}

// Standing under a ceiling at row 42 (y 336 to 343), the ninth pass of a jump meets it with the head.
class HeadBumpTest : public MovementTest {
protected:
    void JumpUnderCeiling() {
        StandOnFloor(100);
        SetCells(0, 42, 64, 1, kSolidCell);
        MoveHero(0, 0, 1);
        EXPECT_EQ(Steps(8), Runs({{-2, 5}, {-1, 3}}));
        ASSERT_EQ(heroY, 339);
    }
};

TEST_F(HeadBumpTest, ACeilingStopsTheHeroLikeTheGround) {
    JumpUnderCeiling();
    MoveHero(0, 0, 0);
    EXPECT_EQ(heroY, 339);
    EXPECT_EQ(fallSpeed, 1.0f);
    EXPECT_EQ(airborne, 0);
    EXPECT_EQ(SoundCount("data/2.ogg"), 1);
    EXPECT_EQ(Steps(2), Runs({{1, 2}})) << "then it falls from speed 1.0";
}

TEST_F(HeadBumpTest, UpOnTheBumpPassJumpsAgain) {
    JumpUnderCeiling();
    MoveHero(0, 0, 1);
    EXPECT_EQ(heroY, 339);
    EXPECT_EQ(fallSpeed, -1.5f);
    EXPECT_EQ(airborne, 1);
    EXPECT_EQ(SoundCount("data/1.ogg"), 2);
    EXPECT_EQ(SoundCount("data/2.ogg"), 1);
}

TEST_F(MovementTest, AFallThatStopsAPixelShortStepsOnceMoreAndLandsAgain) {
    StandOnFloor(100);
    heroY = 351;
    fallSpeed = 2.01f;
    airborne = 1;
    MoveHero(0, 0, 0);  // 2 down would enter the floor
    EXPECT_EQ(SoundCount("data/2.ogg"), 1);
    EXPECT_EQ(Steps(2), Runs({{1, 1}, {0, 1}}));
    EXPECT_EQ(animCounter, 16);
    EXPECT_EQ(SoundCount("data/2.ogg"), 2);
}

struct WalkCase {
    const char* name;
    int32_t right, left;
    int wallColumn;  // -1: none; 14 is just right of a hero at x 100, 12 just left of it
    int32_t startFacing;
    int32_t expectX, expectFacing, expectAnim;
};
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

class WalkTest : public MovementTest, public ::testing::WithParamInterface<WalkCase> {};

// A blocked step still turns the hero and leaves the walk cycle running; no key stops it.
TEST_P(WalkTest, StepsTurnsAndKeepsTheCycle) {
    const WalkCase& c = GetParam();
    StandOnFloor(100);
    if (c.wallColumn >= 0) SetCells(c.wallColumn, 40, 1, 6, kSolidCell);
    facing = c.startFacing;
    animCounter = 9;
    MoveHero(c.right, c.left, 0);
    EXPECT_EQ(heroX, c.expectX);
    EXPECT_EQ(facing, c.expectFacing);
    EXPECT_EQ(animCounter, c.expectAnim);
    EXPECT_EQ(heroY, 352);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WalkTest,
    ::testing::Values(WalkCase{"RightOpen", 1, 0, -1, 1, 101, 0, 9},
                      WalkCase{"LeftOpen", 0, 1, -1, 0, 99, 1, 9},
                      WalkCase{"RightIntoWall", 1, 0, 14, 1, 100, 0, 9},
                      WalkCase{"LeftIntoWall", 0, 1, 12, 0, 100, 1, 9},
                      WalkCase{"WallOnTheOtherSide", 1, 0, 12, 0, 101, 0, 9},
                      WalkCase{"BothKeysWalkRight", 1, 1, -1, 1, 101, 0, 9},
                      WalkCase{"NoKeyStands", 0, 0, -1, 1, 100, 1, 16}),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

struct ProbeCase {
    const char* name;
    int32_t x, y;
    int32_t expect;
};
void PrintTo(const ProbeCase& c, std::ostream* os) { *os << c.name; }

class ProbeTest : public MovementTest, public ::testing::WithParamInterface<ProbeCase> {};

// One solid cell at column 10, row 10 (pixels 80 to 87 both ways); each probe of the box meets it
// on its own.
TEST_P(ProbeTest, EachOfTheFiveProbesMeetsTheCell) {
    stageMap(10, 10) = kSolidCell;
    EXPECT_EQ(IsSolidAt(GetParam().x, GetParam().y), GetParam().expect);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProbeTest,
    ::testing::Values(ProbeCase{"Head", 91, 82, 1}, ProbeCase{"HeadJustBelow", 91, 83, 0},
                      ProbeCase{"UpperLeft", 94, 80, 1}, ProbeCase{"UpperRight", 80, 80, 1},
                      ProbeCase{"LowerLeft", 94, 65, 1}, ProbeCase{"LowerRight", 80, 65, 1},
                      ProbeCase{"RightOfTheBox", 79, 65, 0}, ProbeCase{"LeftOfTheBox", 95, 65, 0}),
    [](const ::testing::TestParamInfo<ProbeCase>& info) { return std::string(info.param.name); });

TEST_F(MovementTest, CellsAboveFiveAreSolidAndProbesOffTheGridCountAsSolid) {
    stageMap(10, 10) = 5;
    EXPECT_EQ(IsSolidAt(80, 65), 0);
    stageMap(10, 10) = 6;
    EXPECT_EQ(IsSolidAt(80, 65), 1);

    // Pixels -7 to -1 still lie in cell 0; only further out is a probe off the grid.
    EXPECT_EQ(IsSolidAt(6, 100), 0);
    EXPECT_EQ(IsSolidAt(-1, 100), 1);
    EXPECT_EQ(IsSolidAt(100, -12), 0);
    EXPECT_EQ(IsSolidAt(100, -13), 1);
    EXPECT_EQ(IsSolidAt(511, 100), 0);
    EXPECT_EQ(IsSolidAt(512, 100), 1);
    EXPECT_EQ(IsSolidAt(100, 368), 0);
    EXPECT_EQ(IsSolidAt(100, 369), 1);
}

// A play pass on a stage value that triggers nothing, with the sheet's objects in place.
class PlayPassTest : public MovementTest {
protected:
    void SetUp() override {
        MovementTest::SetUp();
        ASSERT_TRUE(StandardSheet().Save());
        SetUpGameObjects();
        playing = 1;
        stage = 2;
        timeLeft = 1000;
    }
};

TEST_F(PlayPassTest, ReadsRightBeforeLeftAndUpOnEveryPass) {
    StandOnFloor(100);
    HeadlessKeyDown(kKeyRight);
    HeadlessKeyDown(kKeyLeft);
    PlayPass();
    EXPECT_EQ(heroX, 101);
    EXPECT_EQ(facing, 0);
    HeadlessKeyUp(kKeyRight);
    PlayPass();
    EXPECT_EQ(heroX, 100);
    EXPECT_EQ(facing, 1);
    HeadlessTapKey(kKeyUp);
    PlayPass();
    EXPECT_EQ(fallSpeed, -1.5f);
    EXPECT_EQ(timeLeft, 997);
    EXPECT_EQ(SoundCount("data/g.ogg"), 1) << "the game music starts once";
}

// EnterStage(n) leaves stage at n + 1; its screen waits for Enter, which the hook gives it.
struct TriggerCase {
    const char* name;
    int32_t stage, collected, timeLeft, score;
    int32_t expectStage;  // -1: no stage change
};
void PrintTo(const TriggerCase& c, std::ostream* os) { *os << c.name; }

class TriggerTest : public PlayPassTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerTest, ThePassEntersTheRightStage) {
    const TriggerCase& c = GetParam();
    stage = c.stage;
    collected = c.collected;
    timeLeft = c.timeLeft;
    score = c.score;
    HeadlessSetHook([](HeadlessPoint) { HeadlessTapKey(kKeyEnter); });
    const int exitCode = HeadlessRun([] {
        PlayPass();
        HeadlessStop(kStoppedByScript);
    });
    HeadlessSetHook(nullptr);
    EXPECT_EQ(exitCode, kStoppedByScript);
    EXPECT_EQ(stage, c.expectStage < 0 ? c.stage : c.expectStage);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerTest,
    ::testing::Values(TriggerCase{"NothingDue", 3, 49, 500, 0, -1},
                      TriggerCase{"StageCompleted", 3, 50, 500, 0, 4},
                      TriggerCase{"ScreenAfterTheOpening", 1, 0, 500, 0, 2},
                      TriggerCase{"LastStageLowScoreEndsTheGame", 6, 50, 500, 49998, 8},
                      TriggerCase{"LastStageHighScoreOpensTheBonus", 6, 50, 500, 49999, 7},
                      TriggerCase{"TimeUp", 3, 10, 1, 0, 9},
                      TriggerCase{"TheLastPickupAsTimeRunsOutIsTooLate", 3, 50, 1, 0, 9}),
    [](const ::testing::TestParamInfo<TriggerCase>& info) { return std::string(info.param.name); });

// The whole program: the menu, the title, the two opening screens and then a jump on the first
// stage, whose picture (screen frame 16) is open but for a floor in its last row, where a stage
// change puts the hero (heroY 360) standing.
TEST_F(QuorpleTest, AJumpInTheRunningGameLandsOnThe44thPassAfterThePress) {
    TestSheet sheet = StandardSheet();
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) sheet.SetFramePixel(kScreenCut, 16, x, y, KeyColor(y == 47 ? 3 : 1));
    ASSERT_TRUE(sheet.Save());
    if (!CopyBuiltSounds()) GTEST_SKIP() << "the sound files aren't built yet";

    int playPass = 0;  // passes on the first stage; the screens keep timeLeft at 18000
    int landingsAtThePress = -1;
    std::vector<int32_t> steps;
    std::vector<int> landingPasses;
    int32_t lastY = 0;
    KeyScript script;
    script.Tap(1, kKey2);
    for (int present = 2; present < 400; ++present) {
        script.At(present, [&] {
            if (stage != 2 || timeLeft == 18000) {
                HeadlessTapKey(kKeyEnter);  // the title and both screens wait for it
                return;
            }
            ++playPass;
            if (playPass == 3) HeadlessTapKey(kKeyUp);  // read by pass 4
            if (playPass == 4) landingsAtThePress = SoundCount("data/2.ogg");
            if (playPass > 4) {
                steps.push_back(heroY - lastY);
                if (SoundCount("data/2.ogg") > landingsAtThePress + static_cast<int>(landingPasses.size()))
                    landingPasses.push_back(playPass - 4);
            }
            lastY = heroY;
            if (playPass == 4 + 50) HeadlessStop(kStoppedByScript);
        });
    }
    ASSERT_EQ(RunQuorple(script), kStoppedByScript);
    EXPECT_EQ(SoundCount("data/1.ogg"), 1);
    EXPECT_EQ(landingPasses, std::vector<int>{44});
    steps.resize(44);
    EXPECT_EQ(steps, Runs({{-2, 5}, {-1, 11}, {0, 11}, {1, 11}, {2, 5}, {0, 1}}));
    EXPECT_EQ(heroY, 360);
}

}  // namespace
