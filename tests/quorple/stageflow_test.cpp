// Stage flow: EnterStage's build of a stage and its screen loop, and whole games from the title
// through the stage screens, the bonus stage and time up, on a course sheet of the test's own.
#include <gtest/gtest.h>

#include <chrono>

#include "stage_support.h"

namespace {

namespace fs = std::filesystem;

// What one EnterStage call showed: the screen and whether the prompt was up, frame by frame.
struct TScreenRun {
    int enterAt = 2;  // Enter is tapped after this many frames
    std::vector<int> screens;
    std::vector<bool> prompts;
    std::vector<uint8_t> fileAtFirstFrame;  // the best-score file as the first frame showed
};
TScreenRun* screenRun = nullptr;
int32_t enteredStage = 0;

void RunEnterStage(TScreenRun& run, int32_t n) {
    screenRun = &run;
    enteredStage = n;
    HeadlessSetHook([](HeadlessPoint point) {
        if (point != HeadlessPoint::Present) return;
        screenRun->screens.push_back(ScreenShown());
        screenRun->prompts.push_back(PixelAt(635, 5) == kPromptColor);  // (63, 0) scaled ten times
        if (screenRun->screens.size() == 1)
            screenRun->fileAtFirstFrame = FileBytes("data/hiscore.dat");
        if (static_cast<int>(screenRun->screens.size()) == screenRun->enterAt)
            HeadlessTapKey(kKeyEnter);
    });
    HeadlessRun([] { EnterStage(enteredStage); });
    HeadlessSetHook(nullptr);
    screenRun = nullptr;
}

class StageFlowTest : public QuorpleTest {
protected:
    void Start() {
        ASSERT_TRUE(sheet.Save());
        SetUpGameObjects();
    }
    TestSheet sheet = CourseSheet();
};

TEST_F(StageFlowTest, EnterStageBuildsTheStageAndShowsItsScreenUntilEnter) {
    Start();
    TChannelPtr music = StartSound(gameMusic);
    musicChannel = music;
    AddPickup(40, 40);
    playing = 1;
    score = 60000;
    heroX = 100;
    heroY = 50;
    facing = 1;
    fallSpeed = 2.0f;
    airborne = 1;
    collected = 33;
    timeLeft = 5;
    HeadlessTapKey(kKeyEnter);  // pressed during play: forgotten before the screen
    TScreenRun run;
    run.enterAt = 3;
    RunEnterStage(run, 2);

    EXPECT_EQ(run.screens, (std::vector<int>{8, 8, 8}));
    EXPECT_EQ(stage, 3);
    EXPECT_FALSE(music->Playing());
    EXPECT_EQ(musicChannel, nullptr);
    ASSERT_EQ(pickupList->Count(), 50);
    EXPECT_EQ(pickupList->ToArray()[0]->X, 16);
    EXPECT_EQ(pickupList->ToArray()[0]->Y, 368);
    EXPECT_EQ(hiscore, 60000);
    EXPECT_EQ(run.fileAtFirstFrame, FloatBytes(60000.0f)) << "saved before the screen shows";
    EXPECT_EQ(heroX, 16);
    EXPECT_EQ(heroY, 360);
    EXPECT_EQ(facing, 0);
    EXPECT_EQ(fallSpeed, 1.0f);
    EXPECT_EQ(airborne, 1) << "kept from the stage before";
    EXPECT_EQ(collected, 0);
    EXPECT_EQ(timeLeft, 18000);
    EXPECT_EQ(playing, 1);
    EXPECT_EQ(score, 60000);
    EXPECT_EQ(HeadlessSoundLog().back(), "data/0.ogg");
    EXPECT_EQ(SoundCount("data/0.ogg"), 1);
}

// A score equal to the best saves nothing: the file keeps its bytes and its old modification time,
// so it was neither rewritten nor replaced.
TEST_F(StageFlowTest, AScoreEqualToTheBestLeavesTheFileAlone) {
    Start();
    const char* const path = "data/hiscore.dat";
    WriteFileBytes(path, FloatBytes(60000.0f));
    const fs::file_time_type yesterday = fs::last_write_time(path) - std::chrono::hours(24);
    fs::last_write_time(path, yesterday);
    ReadHiscore();
    score = 60000;
    TScreenRun run;
    RunEnterStage(run, 2);
    EXPECT_EQ(hiscore, 60000);
    EXPECT_EQ(FileBytes(path), FloatBytes(60000.0f));
    EXPECT_TRUE(fs::last_write_time(path) == yesterday) << "the file was written";
}

// The screen of each entry, and which screens end a game or keep the score at 0.
TEST_F(StageFlowTest, EachEntryShowsItsScreen) {
    Start();
    struct Case { int32_t n; int screen; int32_t playingAfter; int32_t scoreAfter; };
    const Case cases[] = {{0, 6, 1, 0},    {1, 7, 1, 0},    {2, 8, 1, 1234}, {5, 11, 1, 1234},
                          {6, 12, 1, 1234}, {7, 13, 0, 1234}, {8, 14, 0, 1234}};
    for (const Case& c : cases) {
        playing = 1;
        score = 1234;
        TScreenRun run;
        RunEnterStage(run, c.n);
        EXPECT_EQ(run.screens, (std::vector<int>{c.screen, c.screen})) << "n " << c.n;
        EXPECT_EQ(stage, c.n + 1);
        EXPECT_EQ(playing, c.playingAfter) << "n " << c.n;
        EXPECT_EQ(score, c.scoreAfter) << "n " << c.n;
    }
}

// 16 frames shown and 16 hidden, in the phase that play left in animCounter.
TEST_F(StageFlowTest, ThePromptBlinksWithTheFrameCounter) {
    Start();
    animCounter = 10;
    TScreenRun run;
    run.enterAt = 40;
    RunEnterStage(run, 3);
    ASSERT_EQ(run.prompts.size(), 40u);
    for (int k = 0; k < 40; ++k) EXPECT_EQ(run.prompts[k], ((10 + k) & 16) != 0) << "frame " << k;
}

class CourseTest : public StageFlowTest {
protected:
    // Unscaled frames: a whole game presents thousands of them.
    void SetUp() override {
        StageFlowTest::SetUp();
        Start();
        displayMode = 2;
    }
    // A fresh run in the same folder, for the next case of a table.
    void Restart() {
        ResetQuorpleState();
        HeadlessReset();
        fs::remove("data/hiscore.dat");
        SetUpGameObjects();
        displayMode = 2;
    }
    // After a play frame of this stage value (the screen gone).
    static bool Playing(int32_t stageValue) {
        return playing == 1 && stage == stageValue && ScreenShown() == 0;
    }
};

TEST_F(CourseTest, AWholeGameRunsFromTheTitleThroughEveryScreenBackToTheTitle) {
    int musicOnScreens = 0;
    int scoreOnOpeningScreens = 0;
    TCourse course = PlayCourse([&] {
        const int screen = ScreenShown();
        if (screen != 0 && musicChannel) ++musicOnScreens;
        if ((screen == 6 || screen == 7) && score != 0) ++scoreOnOpeningScreens;
    });
    EXPECT_EQ(course.exitCode, 0);
    EXPECT_EQ(course.screens, (std::vector<int>{6, 7, 8, 9, 10, 11, 12, 13}));
    EXPECT_EQ(musicOnScreens, 0);
    EXPECT_EQ(scoreOnOpeningScreens, 0);
    EXPECT_EQ(playing, 0);
    EXPECT_EQ(stage, 8);
    EXPECT_GT(score, 6 * 50 * 290);  // 50 pickups on each of six stages, each in its first minute
    EXPECT_EQ(hiscore, score);
    EXPECT_EQ(FileBytes("data/hiscore.dat"), FloatBytes(static_cast<float>(score)));
}

// The last pickup of stage value 6 is taken with under a second left, so it adds nothing and
// the score at the stage change is exactly the one set.
TEST_F(CourseTest, TheBonusStageNeedsAScoreOf49999) {
    struct Case { int32_t score; std::vector<int> screens; };
    const Case cases[] = {{49998, {6, 7, 8, 9, 10, 11, 13}}, {49999, {6, 7, 8, 9, 10, 11, 12, 13}}};
    for (const Case& c : cases) {
        Restart();
        bool set = false;
        TCourse course = PlayCourse([&] {
            if (set || !Playing(6) || collected != 49) return;
            score = c.score;
            timeLeft = 59;
            set = true;
        });
        EXPECT_EQ(course.screens, c.screens) << "score " << c.score;
    }
}

TEST_F(CourseTest, TimeUpOnAnyStageShowsScreen14AndGoesBackToTheTitle) {
    struct Case { int32_t stageValue; std::vector<int> screens; };
    const Case cases[] = {{3, {6, 7, 8, 14}}, {7, {6, 7, 8, 9, 10, 11, 12, 14}}};
    for (const Case& c : cases) {
        Restart();
        bool set = false;
        TCourse course = PlayCourse([&] {
            if (set || !Playing(c.stageValue)) return;
            timeLeft = 1;
            set = true;
        });
        EXPECT_EQ(course.screens, c.screens) << "stage value " << c.stageValue;
        EXPECT_EQ(stage, 9);
        EXPECT_EQ(playing, 0);
    }
}

// The time is set to run out on the very pass the hero reaches the 50th pickup; that pickup's
// sound is the only one between then and the screen.
TEST_F(CourseTest, TheFiftiethPickupOnThePassTheTimeRunsOutIsTimeUp) {
    bool set = false;
    size_t soundsThen = 0;
    size_t soundsAtScreen = 0;
    TCourse course = PlayCourse([&] {
        if (!set && Playing(3) && collected == 49) {
            timeLeft = pickupList->ToArray()[0]->X - 15 - heroX;
            soundsThen = HeadlessSoundLog().size();
            set = true;
        }
        if (ScreenShown() == 14 && soundsAtScreen == 0) soundsAtScreen = HeadlessSoundLog().size();
    });
    EXPECT_EQ(course.screens, (std::vector<int>{6, 7, 8, 14}));
    EXPECT_EQ(soundsAtScreen, soundsThen + 1);
    EXPECT_EQ(HeadlessSoundLog()[soundsThen], "data/0.ogg");
}

TEST_F(CourseTest, EscapeDuringPlayEndsTheProgramWithoutSaving) {
    WriteFileBytes("data/hiscore.dat", FloatBytes(10000.0f));
    ReadHiscore();
    TCourse course = PlayCourse([] {
        if (Playing(2) && score > 10000) HeadlessKeyDown(kKeyEscape);
    });
    EXPECT_EQ(course.exitCode, 0);
    EXPECT_EQ(course.screens, (std::vector<int>{6, 7}));
    EXPECT_GT(score, 10000);
    EXPECT_EQ(FileBytes("data/hiscore.dat"), FloatBytes(10000.0f));
}

}  // namespace
