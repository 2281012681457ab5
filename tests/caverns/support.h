// Helpers of caverns' tests: worlds drawn as text, and whole games run headless under a key script.
// Relies on the headless backend and on the game's program-wide state (state.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"

// Exit code of a run that the script's pass limit ended.
constexpr int kRunStopped = 99;

// A clean platform (clock at startMs) and the game's initial values, both lists empty.
void ResetCavernsForTest(uint32_t startMs = 1000);

// A grid from rows of text: '#' is rock, any other character open. The text lies at the top-left
// and, where width or height is larger than it, the rest of the grid is rock.
TIntGrid GridFromArt(const std::vector<std::string>& rows, int width = 0, int height = 0);

// True when both grids have the same size and the same cells.
bool SameGrid(const TIntGrid& a, const TIntGrid& b);

// Puts a world drawn as text in place: walls from the art, fresh fog and labels of its size, both
// lists empty.
void SetWorldFromArt(const std::vector<std::string>& rows, int width = 0, int height = 0);

// A parameterised test's name from the words that describe its case: letters and digits stay,
// every other character becomes an underscore, as test names allow nothing else.
std::string CaseName(const std::string& words);
// A whole number as a test name allows it, "minus" standing for the sign.
std::string NumberName(int32_t n);

// What a scripted game does besides the game itself.
struct TCavernsScript {
    // Before CavernsMain starts: a close click queued here reaches the first exit test, while keys
    // are forgotten as the game's display opens.
    std::function<void()> beforeRun;
    // At the ticker wait that ends each pass (1 for the first): queue keys for the next pass, read or
    // change the state, or end the run with HeadlessStop.
    std::function<void(int pass)> afterPass;
    // At every poll of the wait for a key under a message (message 1 is the first shown, poll 0 its
    // first poll). Without it the first poll taps Space.
    std::function<void(int message, int poll)> atMessage;
    // The run ends with kRunStopped after this many passes.
    int maxPasses = 600;
};

// What a scripted game left behind.
struct TCavernsRun {
    int exitCode = -1;
    int passes = 0;                     // passes that reached their ticker wait
    std::vector<std::string> messages;  // what each message showed, as MessageShown reads it
    std::vector<int> messagePasses;     // the pass during which each message came up
};

TCavernsRun RunCaverns(const TCavernsScript& script, uint32_t startMs = 1000);

// The message on the back buffer, read glyph by glyph in the layer's font where EndRound shows
// it: white, five times the glyphs' size, from pixel (250, 250) on. "" when the frame holds
// anything else, text that is not all glyphs there or anything but black around it.
std::string MessageShown();
