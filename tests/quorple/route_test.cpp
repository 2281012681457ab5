// The recorded winning route (data/route.txt beside this file) played through the whole program
// with the built data: it must reach the bonus stage and complete the game.
// Relies on the game library, the headless backend, test_support.h and the built data folder.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

constexpr int kStageFrames = 18000;
constexpr int kBonusStage = 7;
constexpr int kCompletedStage = 8;
constexpr int kBonusScore = 49999;

struct TPassKeys {
    bool right = false, left = false, up = false;
};
// Play passes by stage value, as the route file lists them.
using TRoutePlan = std::map<int, std::vector<TPassKeys>>;

// Reads the format that the file's own header describes; fails the test on a line it can't read.
TRoutePlan ReadRoute(const std::string& path) {
    TRoutePlan plan;
    std::ifstream in(path);
    EXPECT_TRUE(in) << path;
    std::vector<TPassKeys>* passes = nullptr;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string first, keys;
        words >> first >> keys;
        if (first == "stage") {
            passes = &plan[std::stoi(keys)];
            continue;
        }
        const int count = std::atoi(first.c_str());
        if (!passes || count <= 0 || keys.find_first_not_of("RLU-") != std::string::npos) {
            ADD_FAILURE() << path << ":" << number << ": can't read \"" << line << "\"";
            return plan;
        }
        for (int i = 0; i < count; ++i) {
            TPassKeys pass;
            pass.right = keys.find('R') != std::string::npos;
            pass.left = keys.find('L') != std::string::npos;
            pass.up = i == 0 && keys.find('U') != std::string::npos;
            passes->push_back(pass);
        }
    }
    return plan;
}

// Drives the program between presents: the menu's first choice, Enter for the title and every
// stage screen, and the route's keys for the play pass that comes next.
struct TRouteDriver {
    const TRoutePlan& plan;
    bool started = false;
    bool reachedBonus = false;
    int scoreAtBonus = 0;
    bool rightDown = false, leftDown = false;

    void Hold(int code, bool down, bool& isDown, bool again) {
        if (isDown && (!down || again)) HeadlessKeyUp(code);
        if (down && (!isDown || again)) HeadlessKeyDown(code);
        isDown = down;
    }

    void OnPresent() {
        HeadlessTapKey(kKeyEnter);  // read only by the title and the stage screens
        if (playing == 0) {
            HeadlessTapKey('1');  // the start menu: a window at the play area's own size
            if (started) HeadlessStop(kStoppedByScript);  // the game is over: back on the title
            return;
        }
        started = true;
        if (stage == kBonusStage && !reachedBonus) {
            reachedBonus = true;
            scoreAtBonus = score;
        }
        // timeLeft counts down once per play pass from 18000, the value a stage entry leaves.
        const int pass = kStageFrames - timeLeft;
        TPassKeys keys;
        auto route = plan.find(stage);
        if (route != plan.end() && pass < static_cast<int>(route->second.size())) keys = route->second[pass];
        // A stage entry clears the key states: keys held through it must be pressed again.
        const bool again = pass == 0;
        Hold(kKeyRight, keys.right, rightDown, again);
        Hold(kKeyLeft, keys.left, leftDown, again);
        if (keys.up) HeadlessTapKey(kKeyUp);
    }
};

class RecordedRoute : public QuorpleTest {};

TEST_F(RecordedRoute, EarnsTheBonusStageAndCompletesTheGame) {
    CopyBuiltSheet();
    ASSERT_TRUE(CopyBuiltSounds());
    const TRoutePlan plan = ReadRoute(std::string(ARCADE_SOURCE_DIR) + "/tests/quorple/data/route.txt");
    ASSERT_EQ(plan.size(), 6u);

    TRouteDriver driver{plan};
    HeadlessSetHook([&driver](HeadlessPoint point) {
        if (point == HeadlessPoint::Present) driver.OnPresent();
    });
    EXPECT_EQ(HeadlessRun(QuorpleMain), kStoppedByScript);
    HeadlessSetHook(nullptr);

    EXPECT_TRUE(driver.reachedBonus) << "after the regular stages the score was " << score
                                     << "; if the stages changed, copy the route that the reachability test "
                                        "writes (quorple_route.txt beside the test programs) over data/route.txt";
    EXPECT_GE(driver.scoreAtBonus, kBonusScore);
    EXPECT_EQ(stage, kCompletedStage) << "the game ended on screen " << stage + 5 << ", not 13";
}

}  // namespace
