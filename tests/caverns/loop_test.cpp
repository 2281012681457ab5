// Tests of caverns' main routine run whole and headless: start-up, the exit test with Escape and
// the close box, the lose test, and the end of a game through its message to the next world.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless.h"
#include "routines.h"
#include "sight_support.h"
#include "support.h"

namespace {

// Empties the world of beasts, so no touch changes the light behind a test's back.
void RemoveBeasts() { beasts = std::make_shared<TList<TBeast>>(); }

// A close click, as keys queued before the window opens are forgotten as it opens.
TEST(CavernsMainTest, StartsUpInOrderAndACloseClickBeforeTheFirstPassEndsIt) {
    TCavernsScript script;
    script.beforeRun = [] {
        SetWindowCaption("platform default");
        HeadlessClickClose();
    };
    const TCavernsRun run = RunCaverns(script);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.passes, 0);
    EXPECT_EQ(HeadlessPresentCount(), 0);
    ASSERT_EQ(HeadlessDisplayLog().size(), 1u);
    const HeadlessDisplayOpen& display = HeadlessDisplayLog()[0];
    EXPECT_EQ(display.width, 800);
    EXPECT_EQ(display.height, 600);
    EXPECT_EQ(display.depth, 0);
    EXPECT_EQ(display.hertz, 60);
    EXPECT_EQ(display.caption, "platform default");
    // The reset before the run left the registry empty: these are the run's own.
    EXPECT_EQ(RegisteredRecordTypes(), (std::vector<std::string>{"TCave", "TBeast", "TTT"}));
    EXPECT_FALSE(teleporters->IsEmpty());  // the first world stood before the exit test
}

struct TQuitCase {
    const char* name;
    bool escape, close;
};

void PrintTo(const TQuitCase& c, std::ostream* out) { *out << c.name; }

class QuitTest : public ::testing::TestWithParam<TQuitCase> {};

TEST_P(QuitTest, EndsAtTheNextExitTest) {
    const TQuitCase& c = GetParam();
    TCavernsScript script;
    script.afterPass = [&](int pass) {
        if (pass != 3) return;
        if (c.escape) HeadlessTapKey(kKeyEscape);
        if (c.close) HeadlessClickClose();
    };
    const TCavernsRun run = RunCaverns(script);
    EXPECT_EQ(run.exitCode, 0) << c.name;
    EXPECT_EQ(run.passes, 3) << c.name;
    EXPECT_EQ(HeadlessPresentCount(), 3) << c.name;
    // Asking for the close box consumes its click: it is still pending only if nobody asked,
    // which is what must happen when Escape already ended the loop.
    EXPECT_EQ(TerminateRequested(), c.escape && c.close) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Keys, QuitTest,
                         ::testing::Values(TQuitCase{"escape", true, false},
                                           TQuitCase{"close box", false, true},
                                           TQuitCase{"both", true, true}),
                         [](const ::testing::TestParamInfo<TQuitCase>& info) {
                             return CaseName(info.param.name);
                         });

TEST(CavernsMainTest, PassesRunOneTickApartAndAStallIsNotMadeUp) {
    TCavernsScript script;
    script.maxPasses = 12;
    std::vector<uint32_t> clocks;
    script.afterPass = [&](int pass) {
        clocks.push_back(HeadlessClock());
        if (pass == 5) HeadlessAdvanceClock(1000);  // a stall of some 62 ticks
    };
    EXPECT_EQ(RunCaverns(script).exitCode, kRunStopped);
    ASSERT_EQ(clocks.size(), 12u);
    for (size_t i = 1; i < 5; ++i) EXPECT_EQ(clocks[i] - clocks[i - 1], 16u) << i;
    // After the stall the passes go on one per tick, each with one frame; none is run to catch up.
    for (size_t i = 6; i < clocks.size(); ++i) EXPECT_GT(clocks[i] - clocks[i - 1], 0u) << i;
    EXPECT_EQ(HeadlessPresentCount(), 12);
}

// Building a tree takes many frames' time, so start-up builds them all: the lights of every band,
// from the player's own cell to the whole window, then build none. Each light is set for the next
// pass, the camera so that the player stands inside the window and his frame walks a tree.
TEST(CavernsMainTest, StartUpBuildsTheTreesOfEveryBandSoNoFrameBuildsOne) {
    const std::vector<float> lights = {2.0f,    130.0f,  258.0f,  514.0f,  1026.0f,
                                       2050.0f, 4098.0f, 8194.0f, 20000.0f};
    TCavernsScript script;
    script.maxPasses = static_cast<int>(lights.size()) + 1;
    int32_t builtByTheFirstPass = 0;
    script.afterPass = [&](int pass) {
        if (pass == 1) {
            builtByTheFirstPass = sightTreesBuilt;
            RemoveBeasts();
        }
        if (pass > static_cast<int>(lights.size())) return;
        light = lights[pass - 1];
        camX = playerX - 40;
        camY = playerY - 30;
    };
    EXPECT_EQ(RunCaverns(script).exitCode, kRunStopped);
    EXPECT_GT(builtByTheFirstPass, 0);
    EXPECT_EQ(sightTreesBuilt, builtByTheFirstPass);
}

// The values a game runs on, by name, as the first pass leaves them.
std::map<std::string, double> ValuesAfterTheFirstPass(const std::function<void()>& beforeRun) {
    std::map<std::string, double> values;
    TCavernsScript script;
    script.beforeRun = beforeRun;
    script.maxPasses = 1;
    script.afterPass = [&](int) {
        values = {{"light", light},
                  {"flashRed", flashRed},
                  {"flashGreen", flashGreen},
                  {"camX", camX},
                  {"camY", camY},
                  {"playerX", playerX},
                  {"playerY", playerY},
                  {"teleporters", teleporters->Count()},
                  {"beasts", beasts->Count()},
                  {"sightTreesBuilt", sightTreesBuilt}};
        for (size_t key = 0; key < keyTimes.size(); ++key)
            values["keyTimes " + std::to_string(key)] = keyTimes[key];
    };
    EXPECT_EQ(RunCaverns(script).exitCode, kRunStopped);
    return values;
}

// A game started in a process where another one ran first begins from the same values as one
// started after the reset: the clock is the same, so the world is too.
TEST(CavernsMainTest, StartsFromTheInitialValuesWhateverAGameBeforeItLeft) {
    const auto fromTheReset = ValuesAfterTheFirstPass(nullptr);
    const auto afterAnotherGame = ValuesAfterTheFirstPass([] {
        light = 3.0f;
        flashRed = flashGreen = 200;
        camX = camY = 150;
        playerX = playerY = 100;
        keyTimes.fill(12345);
        TTT::Create(1, 1, 2, 2);
        TBeast::Create(1, 1, 1);
        sightTreesBuilt = 50;
    });
    EXPECT_EQ(afterAnotherGame, fromTheReset);
}

struct TLightCase {
    float light;
    bool loses;
};

void PrintTo(const TLightCase& c, std::ostream* out) { *out << "light " << c.light; }

class LoseTest : public ::testing::TestWithParam<TLightCase> {};

TEST_P(LoseTest, LightBelowZeroLosesInThePass) {
    const TLightCase& c = GetParam();
    TCavernsScript script;
    script.maxPasses = 4;
    script.afterPass = [&](int pass) {
        if (pass != 1) return;
        RemoveBeasts();
        light = c.light;
    };
    const TCavernsRun run = RunCaverns(script);
    if (!c.loses) {
        EXPECT_TRUE(run.messages.empty()) << c.light;
        EXPECT_EQ(light, c.light);
        return;
    }
    ASSERT_EQ(run.messages, (std::vector<std::string>{"YOU LOST"})) << c.light;
    EXPECT_EQ(run.messagePasses[0], 2);
    EXPECT_EQ(light, 110.0f);
}

INSTANTIATE_TEST_SUITE_P(Light, LoseTest,
                         ::testing::Values(TLightCase{10.0f, false}, TLightCase{0.0f, false},
                                           TLightCase{-10.0f, true}),
                         [](const ::testing::TestParamInfo<TLightCase>& info) {
                             return "light_" + NumberName(static_cast<int32_t>(info.param.light));
                         });

struct TBeastMoveCase {
    const char* name;
    int32_t kind;
    float lightBefore;  // set before the pass in which the beast moves
    bool loses;
};

void PrintTo(const TBeastMoveCase& c, std::ostream* out) { *out << c.name; }

class BeastMoveLoseTest : public ::testing::TestWithParam<TBeastMoveCase> {};

// The beasts' own moves come before the lose test: a hostile one loses at once, a friendly one can
// save a player whom the light has already failed.
TEST_P(BeastMoveLoseTest, TouchOfABeastsMoveCountsInItsPass) {
    const TBeastMoveCase& c = GetParam();
    TCavernsScript script;
    script.maxPasses = 3;
    script.afterPass = [&](int pass) {
        if (pass != 1) return;
        RemoveBeasts();
        light = c.lightBefore;
        // On the player's cell, due to move, and seeded to step by (0, 0): it stays and touches.
        auto beast = std::make_shared<TBeast>();
        beast->X = playerX;
        beast->Y = playerY;
        beast->Kind = c.kind;
        beast->Timer = MillisecondClock() - 1000;
        beasts->AddLast(beast);
        ASSERT_TRUE(SeedForSteps({0, 0}));
    };
    const TCavernsRun run = RunCaverns(script);
    if (c.loses) {
        ASSERT_EQ(run.messages, (std::vector<std::string>{"YOU LOST"})) << c.name;
        EXPECT_EQ(run.messagePasses[0], 2) << c.name;
        return;
    }
    EXPECT_TRUE(run.messages.empty()) << c.name;
    EXPECT_EQ(light, c.lightBefore + 20.0f * c.kind) << c.name;
    EXPECT_TRUE(beasts->IsEmpty()) << c.name;  // the friendly beast was touched and left
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BeastMoveLoseTest,
    ::testing::Values(TBeastMoveCase{"hostile drains below zero", -1, 10.0f, true},
                      TBeastMoveCase{"friendly lifts back above zero", 1, -10.0f, false}),
    [](const ::testing::TestParamInfo<TBeastMoveCase>& info) { return CaseName(info.param.name); });

TEST(LoseTest, HostileTouchOfThePlayersStepLosesInThatPass) {
    TCavernsScript script;
    script.maxPasses = 3;
    script.afterPass = [](int pass) {
        if (pass != 1) return;
        RemoveBeasts();
        light = 10.0f;
        // The start cell is its cave's first cell: the cell right of it or below it is open.
        const bool right = walls(playerX + 1, playerY) == 0;
        auto beast = std::make_shared<TBeast>();
        beast->X = playerX + (right ? 1 : 0);
        beast->Y = playerY + (right ? 0 : 1);
        beast->Kind = -1;
        beast->Timer = MillisecondClock() + 100000;  // it never moves here
        beasts->AddLast(beast);
        HeadlessTapKey(right ? kKeyRight : kKeyDown);
    };
    const TCavernsRun run = RunCaverns(script);
    ASSERT_EQ(run.messages, (std::vector<std::string>{"YOU LOST"}));
    EXPECT_EQ(run.messagePasses[0], 2);
}

// What a test saw of the world before a game ended and of the one after it.
struct TWorldSeen {
    std::shared_ptr<TList<TTT>> teleporters;
    std::shared_ptr<TList<TBeast>> beasts;
    int32_t camX = 0, camY = 0, flashRed = 0;
    std::array<int32_t, 4> keyTimes{};
};

TWorldSeen SeeWorld() { return {teleporters, beasts, camX, camY, flashRed, keyTimes}; }

TEST(EndRoundTest, LossShowsItsMessageThenANewWorldKeepingCameraKeysAndFlash) {
    TCavernsScript script;
    script.maxPasses = 3;
    TWorldSeen before, atMessage, after;
    script.afterPass = [&](int pass) {
        if (pass == 1) {
            RemoveBeasts();
            light = -10.0f;
            flashRed = 181;
            // The start cell is its cave's first cell, so Left meets rock: only its time is kept.
            HeadlessTapKey(kKeyLeft);
        }
        if (pass == 2) after = SeeWorld();
    };
    script.atMessage = [&](int, int poll) {
        if (poll != 0) return;
        atMessage = SeeWorld();
        HeadlessTapKey(kKeyEnter);
    };
    const TCavernsRun run = RunCaverns(script);
    ASSERT_EQ(run.messages, (std::vector<std::string>{"YOU LOST"}));
    EXPECT_EQ(run.messagePasses[0], 2);
    EXPECT_EQ(light, 110.0f);
    EXPECT_NE(after.teleporters, atMessage.teleporters);
    EXPECT_NE(after.beasts, atMessage.beasts);
    EXPECT_FALSE(after.teleporters->IsEmpty());
    EXPECT_EQ(after.camX, atMessage.camX);
    EXPECT_EQ(after.camY, atMessage.camY);
    EXPECT_EQ(after.flashRed, atMessage.flashRed);
    EXPECT_GT(atMessage.flashRed, 0);
    EXPECT_NE(atMessage.keyTimes[kKeyLeft - kKeyLeft], 0);
    EXPECT_EQ(after.keyTimes, atMessage.keyTimes);
}

// Stands the player beside the exit and presses the arrow that steps onto it. The exit is its
// cave's last cell, so the cells right of it and below it are rock; left or above is open.
void StepOntoTheExit() {
    const std::shared_ptr<TTT> exit = teleporters->ToArray().back();
    ASSERT_EQ(exit->DestX, -1);
    playerX = exit->X;
    playerY = exit->Y;
    if (walls(exit->X - 1, exit->Y) == 0) {
        playerX = exit->X - 1;
        HeadlessTapKey(kKeyRight);
    } else {
        playerY = exit->Y - 1;
        HeadlessTapKey(kKeyDown);
    }
}

// A clock reading whose world has a beast on its start cell, which few worlds have.
constexpr uint32_t kSeedWithABeastOnTheStart = 5100;

// The start cell of the world that a seed makes and the light after its beasts there are touched.
struct TStartSeen {
    int32_t x = 0, y = 0;
    float light = 110.0f;
};

TStartSeen SeeStartOfWorld(uint32_t seed) {
    ResetCavernsForTest(seed);
    NewWorld();
    TStartSeen start{playerX, playerY};
    for (const auto& beast : *beasts)
        if (beast->X == playerX && beast->Y == playerY) start.light += 20.0f * beast->Kind;
    return start;
}

int CountPixels(uint32_t colour) {
    const uint32_t* pixels = BackBufferPixels();
    return static_cast<int>(std::count(
        pixels, pixels + static_cast<size_t>(BackBufferWidth()) * BackBufferHeight(), colour));
}

// The key under the message is pressed when the clock makes the new world the chosen one, so the
// step is seen to touch that world's beast on its start cell, and the rest of the pass to draw
// that world in cells of their own size, not at the message's scale.
TEST(EndRoundTest, WinShowsItsMessageAndTheStepEndsOnTheNewStartCell) {
    const TStartSeen start = SeeStartOfWorld(kSeedWithABeastOnTheStart);
    ASSERT_NE(start.light, 110.0f) << "the world of this seed no longer has a beast on its start";
    TCavernsScript script;
    script.maxPasses = 2;
    TWorldSeen before;
    int playerPixels = 0;
    script.atMessage = [](int, int poll) {
        if (poll != 0) return;
        // This poll ends by a millisecond, then the new world reads the clock for its seed.
        HeadlessAdvanceClock(kSeedWithABeastOnTheStart - 1 - HeadlessClock());
        HeadlessTapKey(kKeySpace);
    };
    script.afterPass = [&](int pass) {
        if (pass == 2) playerPixels = CountPixels(Rgb(255, 255, 0));
        if (pass != 1) return;
        // The camera already frames the new start, so the player's square is drawn whole.
        camX = start.x - 40;
        camY = start.y - 30;
        RemoveBeasts();
        // A hostile beast on the old exit must not be touched: the step touches the new world's.
        auto beast = std::make_shared<TBeast>();
        beast->X = teleporters->ToArray().back()->X;
        beast->Y = teleporters->ToArray().back()->Y;
        beast->Kind = -1;
        beast->Timer = MillisecondClock() + 100000;
        beasts->AddLast(beast);
        StepOntoTheExit();
        before = SeeWorld();
    };
    const TCavernsRun run = RunCaverns(script);
    ASSERT_EQ(run.messages, (std::vector<std::string>{"YOU WON"}));
    EXPECT_EQ(run.messagePasses[0], 2);
    EXPECT_NE(teleporters, before.teleporters);
    // The player stands on the new world's start: its smallest cave's first cell, which holds the
    // chain's first teleporter's cave.
    const std::shared_ptr<TTT> first = teleporters->ToArray().front();
    EXPECT_EQ(labels(playerX, playerY), labels(first->X, first->Y));
    ASSERT_EQ(std::make_pair(playerX, playerY), std::make_pair(start.x, start.y));
    EXPECT_EQ(light, start.light);
    EXPECT_EQ(playerPixels, 100);
}

TEST(EndRoundTest, EscapeUnderTheMessageOnlyDismissesIt) {
    TCavernsScript script;
    script.afterPass = [&](int pass) {
        if (pass == 1) light = -10.0f;
        if (pass == 5) HeadlessTapKey(kKeyEscape);
    };
    script.atMessage = [](int, int poll) {
        if (poll == 0) HeadlessTapKey(kKeyEscape);
    };
    const TCavernsRun run = RunCaverns(script);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.messages.size(), 1u);
    EXPECT_EQ(run.passes, 5);
}

TEST(EndRoundTest, CloseBoxUnderTheMessageWaitsForTheKeyThenEndsAfterThePass) {
    TCavernsScript script;
    std::shared_ptr<TList<TTT>> newWorld;
    script.afterPass = [&](int pass) {
        if (pass == 1) light = -10.0f;
        if (pass == 2) newWorld = teleporters;
    };
    script.atMessage = [](int, int poll) {
        if (poll == 0) HeadlessClickClose();
        if (poll == 50) HeadlessTapKey(kKeySpace);
    };
    const TCavernsRun run = RunCaverns(script);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.messages.size(), 1u);
    EXPECT_EQ(run.passes, 2);  // the losing pass ran to its ticker wait, then the exit test ended it
    ASSERT_TRUE(newWorld);
    EXPECT_FALSE(newWorld->IsEmpty());
}

}  // namespace
