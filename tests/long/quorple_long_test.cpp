// quorple headless through whole games under random keys in every display variant, every stage and
// both endings. Relies on the game library, state.h and the built data.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <vector>

#include "platform/headless.h"
#include "routines.h"
#include "state.h"

namespace fs = std::filesystem;

namespace {

constexpr int kGames = 3;
constexpr int kFullTime = 18000;

// A folder of its own holding a copy of the built data; the working directory while it lives.
class TDataFolder {
public:
    TDataFolder() : previous_(fs::current_path()), folder_(previous_ / "quorple-long-run") {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        fs::copy(ARCADE_DATA_DIR, folder_ / "data", fs::copy_options::recursive);
        fs::remove(folder_ / "data" / "hiscore.dat");
        fs::current_path(folder_);
    }
    ~TDataFolder() {
        fs::current_path(previous_);
        fs::remove_all(folder_);
    }

private:
    fs::path previous_, folder_;
};

// Plays between the frames: the menu's variant, random walking, jumping, colour and music keys,
// and Enter now and then. The first game of a run completes every stage and earns the bonus
// stage with a score above the default best, the second completes them without it, the rest run
// out of time.
struct TRandomPlayer {
    std::mt19937 random;
    int variant;  // 0 to 3: the menu key 1 to 4
    int games = 0;
    int lastStage = -1;
    int32_t lastTimeLeft = 0;
    int completeIn = -1;  // play passes until the stage is made complete; -1 never
    bool ending = false, quitting = false;
    bool held[2] = {false, false};  // Left, Right
    std::set<int> stagesPlayed;
    std::set<int> endings;

    TRandomPlayer(int seed, int menuVariant) : random(seed), variant(menuVariant) {}

    bool Chance(int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; }
    int Between(int a, int b) { return std::uniform_int_distribution<int>(a, b)(random); }

    // The menu: a few steps of the renderer slot, then the variant.
    void ChooseVariant() {
        for (int i = Between(0, 4); i > 0; --i) HeadlessTapKey(kKey5);
        HeadlessTapKey(kKey1 + variant);
    }

    void Walk() {
        const int codes[2] = {kKeyLeft, kKeyRight};
        for (int i = 0; i < 2; ++i) {
            if (Chance(8) && !held[i]) HeadlessKeyDown(codes[i]), held[i] = true;
            else if (Chance(8) && held[i]) HeadlessKeyUp(codes[i]), held[i] = false;
        }
        if (Chance(6)) HeadlessTapKey(kKeyUp);
    }

    // A new stage is cut to a few seconds, and may be made complete part of the way through.
    void ShortenStage() {
        stagesPlayed.insert(stage);
        timeLeft = Between(30, 150);
        bool complete = games < 2;
        completeIn = complete ? Between(1, timeLeft - 1) : -1;
        if (stage == 6 && games == 0) score = Between(50001, 60000);
        if (stage == 6 && games == 1) score = Between(0, 49998);
    }

    void ExpectHeroInside() {
        ASSERT_GE(heroX, 4);
        ASSERT_LE(heroX, 492);
        ASSERT_GE(heroY, 3);
        ASSERT_LE(heroY, 360);
        ASSERT_GE(timeLeft, 0);
        ASSERT_LE(timeLeft, kFullTime);
    }

    void OnPresent() {
        if (HeadlessDisplayLog().size() == 1) {  // still the menu's window
            ChooseVariant();
            return;
        }
        // Enter leaves the title and the stage screens; play doesn't read it.
        if (Chance(10)) HeadlessTapKey(kKeyEnter);
        if (quitting) return;
        if (Chance(1)) HeadlessTapKey(kKeyC);
        if (Chance(1)) HeadlessTapKey(kKeyM);
        if (playing == 1 && stage >= 2 && stage <= 7) {
            ExpectHeroInside();
            if (stage != lastStage) ShortenStage();
            bool playPass = timeLeft < lastTimeLeft;
            if (playPass && completeIn > 0 && --completeIn == 0) collected = 50;
            Walk();
        }
        lastStage = playing == 1 ? stage : -1;
        lastTimeLeft = timeLeft;
        bool nowEnding = playing == 0 && stage >= 8;
        if (nowEnding && !ending) {
            ++games;
            endings.insert(stage);
        }
        ending = nowEnding;
        if (games == kGames) {
            // Held from the ending screen on: the program ends at the head of the pass after Enter
            // leaves it.
            quitting = true;
            HeadlessKeyDown(kKeyEscape);
        }
    }
};

std::vector<unsigned char> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

TEST(QuorpleLongRun, WholeGamesUnderRandomKeysInEveryVariant) {
    TDataFolder folder;
    for (int variant = 0; variant < 4; ++variant) {
        SCOPED_TRACE("menu key " + std::to_string(variant + 1));
        HeadlessReset();
        ResetQuorpleState();
        TRandomPlayer player(4711 + variant, variant);
        HeadlessSetHook([&](HeadlessPoint point) {
            if (point != HeadlessPoint::Present) return;
            player.OnPresent();
            if (::testing::Test::HasFatalFailure()) HeadlessStop(1);
        });
        int exitCode = HeadlessRun(QuorpleMain);
        HeadlessSetHook(nullptr);
        ASSERT_EQ(exitCode, 0) << HeadlessLastError();
        EXPECT_EQ(player.games, kGames);
        EXPECT_EQ(player.stagesPlayed, (std::set<int>{2, 3, 4, 5, 6, 7}));
        EXPECT_EQ(player.endings, (std::set<int>{8, 9}));
        // The first game of the first run passed the default best score; from then on the file
        // holds the best score of all runs, exactly 4 bytes.
        std::vector<unsigned char> stored = FileBytes("data/hiscore.dat");
        ASSERT_EQ(stored.size(), 4u);
        float best;
        std::memcpy(&best, stored.data(), 4);
        EXPECT_EQ(static_cast<int32_t>(best), hiscore);
    }
}

}  // namespace
