// Helpers shared by quorple's tests: a temp folder per test, sheets of the test's own, the game's
// objects created on stand-in sounds, and whole-program runs under a key script.
// Relies on GoogleTest, the headless backend and the game library (state.h, routines.h).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"
#include "routines.h"
#include "state.h"

// Cell sizes of the four cuts of the sheet.
struct TCut {
    int width, height;
};
constexpr TCut kDigitsCut{5, 7};
constexpr TCut kHeroCut{16, 16};
constexpr TCut kScreenCut{64, 48};
constexpr TCut kTileCut{8, 8};

constexpr uint32_t kBlack = 0xFF000000u;
constexpr int32_t kOpenCell = 0;
constexpr int32_t kSolidCell = 6;

// A sprite sheet painted pixel by pixel. The default 72 × 1344 holds enough cells for every cut
// and keeps the frames the game uses apart: the digits (y 0 to 20) and the tiles (y 16 to 39, x 48
// on for the frames 24 to 26) lie inside screen frame 0, whose pixels beyond the key row never
// show, and the hero inside screen frame 1, which the game never uses. Unpainted pixels are black,
// transparent in a sheet saved without alpha.
class TestSheet {
public:
    explicit TestSheet(int width = 72, int height = 1344);
    int Width() const { return picture_.width; }
    int Height() const { return picture_.height; }

    void SetPixel(int x, int y, uint32_t argb);
    uint32_t Pixel(int x, int y) const;
    // Colour key i (0 to 24) is the sheet's pixel (i, 0).
    void SetKey(int i, uint32_t argb) { SetPixel(i, 0, argb); }
    // The sheet position of a frame's top-left pixel: cells run row by row, Width() / cell width
    // to a row.
    int FrameX(TCut cut, int frame) const { return cut.width * (frame % (Width() / cut.width)); }
    int FrameY(TCut cut, int frame) const { return cut.height * (frame / (Width() / cut.width)); }
    void SetFramePixel(TCut cut, int frame, int x, int y, uint32_t argb);
    void FillFrame(TCut cut, int frame, uint32_t argb);

    // Writes the sheet as 8-bit RGB (or RGBA), creating the folder; false on failure.
    bool Save(const std::string& path = "data/g.png", bool withAlpha = false) const;

private:
    TPicture picture_;
};

// Distinct colours for the sheets of the tests: none is black, none equals another.
uint32_t KeyColor(int key);          // colour key 0 to 24
uint32_t GlyphColor(int frame);      // digitsStrip frames
uint32_t HeroColor(int frame);       // heroStrip frames
uint32_t TileColor(int frame);       // tileStrip frames

// A sheet with the 25 keys KeyColor(i), every digit glyph (frames 5 to 34) filled with
// GlyphColor(frame), hero frames 16 to 20 with HeroColor(frame) and tiles 24 to 40 with
// TileColor(frame). The screen frames 2 to 27 are left black for the test to paint.
TestSheet StandardSheet();

// Every quorple test starts here: the headless platform and the game's variables at their initial
// values, and the working directory a fresh temp folder (removed after the test).
class QuorpleTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path folder;

private:
    std::filesystem::path previousFolder_;
};

// A sound object that needs no file: silent, named after its path (as the sound log shows it).
TSoundPtr SilentSound(const std::string& path, bool loops = false);

// How many times the sound of this path was started so far (the headless sound log).
int SoundCount(const std::string& path);

// Routine-level start: opens the 640 × 480 window, creates the program-wide objects with the game's
// own routine from the sheet at data/g.png (which the test saved first) and from short stand-ins for
// the sound files that the test didn't put there itself, reads the colour keys and clears the frame.
// Fails the test when the creation ends the program.
void SetUpGameObjects();

// Copies the sprite sheet that the asset build writes into ./data/g.png.
void CopyBuiltSheet();

// Copies the five sound files that the asset build writes into ./data; false while they don't
// exist yet (whole-program tests skip then).
bool CopyBuiltSounds();

// Fills columns column .. column + columns - 1 of rows row .. row + rows - 1 of stageMap.
void SetCells(int column, int row, int columns, int rows, int32_t value);

// The back-buffer pixel at (x, y).
uint32_t PixelAt(int x, int y);

// The number drawn by DrawNumber (rightmost digit at x, y) with StandardSheet's glyphs, read back
// from the back buffer: one character per digit, '?' where no glyph of that set shows.
std::string ReadDrawnNumber(int x, int y, int firstFrame, int count);

// Exit code of a run that its key script ended.
constexpr int kStoppedByScript = 77;

// What a whole-program run does besides the game, by the number of frames presented so far: the
// actions given for present n run right after the n-th present (1 is the first), before the key
// calls that follow it, in the order they were given.
class KeyScript {
public:
    KeyScript& Tap(int present, int code);
    KeyScript& Down(int present, int code);
    KeyScript& Up(int present, int code);
    KeyScript& At(int present, std::function<void()> action);
    // The run ends with kStoppedByScript right after this present.
    KeyScript& StopAt(int present);

    void RunActions(int present) const;
    int StopPresent() const { return stopAt_; }

private:
    std::multimap<int, std::function<void()>> actions_;
    int stopAt_ = 100000;
};

// Runs QuorpleMain headless under the script; returns the exit code (0 for ExitProgram, 1 for a
// FatalError, kStoppedByScript).
int RunQuorple(const KeyScript& script);
