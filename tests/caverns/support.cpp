// Helpers of caverns' tests: worlds drawn as text, and whole games run headless under a key script.
// Relies on the headless backend and on the game's program-wide state (state.h).
#include "support.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "font.h"
#include "platform/headless.h"
#include "routines.h"

void ResetCavernsForTest(uint32_t startMs) {
    HeadlessReset(startMs);
    ResetCavernsState();
}

TIntGrid GridFromArt(const std::vector<std::string>& rows, int width, int height) {
    int artWidth = 0;
    for (const std::string& row : rows) artWidth = std::max(artWidth, static_cast<int>(row.size()));
    TIntGrid grid(std::max(width, artWidth), std::max(height, static_cast<int>(rows.size())));
    for (int y = 0; y < grid.Height(); ++y)
        for (int x = 0; x < grid.Width(); ++x) {
            bool inArt = y < static_cast<int>(rows.size()) && x < static_cast<int>(rows[y].size());
            grid(x, y) = !inArt || rows[y][x] == '#' ? 1 : 0;
        }
    return grid;
}

bool SameGrid(const TIntGrid& a, const TIntGrid& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    return std::equal(a.Data(), a.Data() + static_cast<size_t>(a.Width()) * a.Height(), b.Data());
}

void SetWorldFromArt(const std::vector<std::string>& rows, int width, int height) {
    walls = GridFromArt(rows, width, height);
    fog = TIntGrid(walls.Width(), walls.Height());
    labels = TIntGrid(walls.Width(), walls.Height());
    teleporters = std::make_shared<TList<TTT>>();
    beasts = std::make_shared<TList<TBeast>>();
}

std::string CaseName(const std::string& words) {
    std::string name = words;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

std::string NumberName(int32_t n) {
    return n < 0 ? "minus" + std::to_string(-static_cast<int64_t>(n)) : std::to_string(n);
}

TCavernsRun RunCaverns(const TCavernsScript& script, uint32_t startMs) {
    ResetCavernsForTest(startMs);
    TCavernsRun run;
    int polls = 0;
    HeadlessSetHook([&](HeadlessPoint point) {
        if (point == HeadlessPoint::TickerWait) {
            ++run.passes;
            polls = 0;
            if (script.afterPass) script.afterPass(run.passes);
            if (run.passes >= script.maxPasses) HeadlessStop(kRunStopped);
        } else if (point == HeadlessPoint::WaitAnyKey) {
            if (polls == 0) {
                run.messages.push_back(MessageShown());
                run.messagePasses.push_back(run.passes + 1);
            }
            int message = static_cast<int>(run.messages.size());
            if (script.atMessage) script.atMessage(message, polls);
            else if (polls == 0) HeadlessTapKey(kKeySpace);
            ++polls;
        }
    });
    if (script.beforeRun) script.beforeRun();
    run.exitCode = HeadlessRun(CavernsMain);
    HeadlessSetHook(nullptr);
    return run;
}

namespace {

// Where and how EndRound shows its message: white glyphs five times their size, the first one's
// top-left corner at pixel (250, 250), on a black frame.
constexpr int kMessageLeft = 250, kMessageTop = 250, kMessageScale = 5;
constexpr int kCellWidth = kFontWidth * kMessageScale, kCellHeight = kFontHeight * kMessageScale;
constexpr uint32_t kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u;

// True when text cell `cell` of the message line shows exactly the font's glyph of `character`.
bool CellShows(int cell, int character) {
    const uint32_t* pixels = BackBufferPixels();
    const int left = kMessageLeft + cell * kCellWidth;
    for (int y = 0; y < kCellHeight; ++y)
        for (int x = 0; x < kCellWidth; ++x) {
            const bool lit = (GlyphRow(character, y / kMessageScale) & (0x80 >> (x / kMessageScale))) != 0;
            if (pixels[(kMessageTop + y) * BackBufferWidth() + left + x] != (lit ? kWhite : kBlack))
                return false;
        }
    return true;
}

// The printable character whose glyph text cell `cell` shows, or 0 when none fits.
char CharacterShown(int cell) {
    for (int character = ' '; character <= '~'; ++character)
        if (CellShows(cell, character)) return static_cast<char>(character);
    return 0;
}

// True when every pixel outside the cells of the message line is black.
bool BlackAroundTheLine(int cells) {
    const uint32_t* pixels = BackBufferPixels();
    for (int y = 0; y < BackBufferHeight(); ++y)
        for (int x = 0; x < BackBufferWidth(); ++x) {
            const bool inLine = y >= kMessageTop && y < kMessageTop + kCellHeight &&
                                x >= kMessageLeft && x < kMessageLeft + cells * kCellWidth;
            if (!inLine && pixels[y * BackBufferWidth() + x] != kBlack) return false;
        }
    return true;
}

}  // namespace

std::string MessageShown() {
    std::string text;
    int cell = 0;
    for (; kMessageLeft + (cell + 1) * kCellWidth <= BackBufferWidth(); ++cell) {
        const char shown = CharacterShown(cell);
        if (shown == 0) return "";
        text += shown;
    }
    if (!BlackAroundTheLine(cell)) return "";
    return text.erase(text.find_last_not_of(' ') + 1);
}
