// Helpers of caverns' tests: worlds drawn as text, and whole games run headless under a key script.
// Relies on the headless backend and on the game's program-wide state (state.h).
#include "support.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "platform/headless.h"
#include "routines.h"
#include "screen_text.h"

void ResetCavernsForTest(uint32_t startMs) {
    // The platform is reset before the game's state, so the clock already reads startMs when the
    // game's initial values are set.
    HeadlessReset(startMs);
    ResetCavernsState();
}

TIntGrid GridFromArt(const std::vector<std::string>& rows, int width, int height) {
    int artWidth = 0;
    // The grid is as wide as the longest row, so ragged art still fits: rows "###" and "#." with
    // width 0 give a 3 × 2 grid.
    for (const std::string& row : rows) artWidth = std::max(artWidth, static_cast<int>(row.size()));
    TIntGrid grid(std::max(width, artWidth), std::max(height, static_cast<int>(rows.size())));
    for (int y = 0; y < grid.Height(); ++y)
        for (int x = 0; x < grid.Width(); ++x) {
            bool inArt = y < static_cast<int>(rows.size()) && x < static_cast<int>(rows[y].size());
            // Cells past the end of a short row, or below the last row, are rock. In that example,
            // cell (2, 1) lies past "#." and becomes 1.
            grid(x, y) = !inArt || rows[y][x] == '#' ? 1 : 0;
        }
    return grid;
}

bool SameGrid(const TIntGrid& a, const TIntGrid& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    // The sizes are checked first, so b's data is as long as a's. The cells are then compared in
    // order, with the product cast to size_t before multiplying.
    return std::equal(a.Data(), a.Data() + static_cast<size_t>(a.Width()) * a.Height(), b.Data());
}

void SetWorldFromArt(const std::vector<std::string>& rows, int width, int height) {
    walls = GridFromArt(rows, width, height);
    // Fog and labels take the walls' size, which can be larger than the art when width or height
    // asks for more.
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
    // The number is widened to 64 bits before negating, so INT32_MIN gives "minus2147483648"
    // without overflow; -5 gives "minus5".
    return n < 0 ? "minus" + std::to_string(-static_cast<int64_t>(n)) : std::to_string(n);
}

TCavernsRun RunCaverns(const TCavernsScript& script, uint32_t startMs) {
    ResetCavernsForTest(startMs);
    TCavernsRun run;
    int polls = 0;
    HeadlessSetHook([&](HeadlessPoint point) {
        if (point == HeadlessPoint::TickerWait) {
            ++run.passes;
            // Polls are counted per message wait and reset at each pass, so the first poll of the
            // next message's wait is 0 again.
            polls = 0;
            if (script.afterPass) script.afterPass(run.passes);
            if (run.passes >= script.maxPasses) HeadlessStop(kRunStopped);
        } else if (point == HeadlessPoint::WaitAnyKey) {
            if (polls == 0) {
                run.messages.push_back(MessageShown());
                // The pass is recorded as passes + 1, because passes counts only the passes that
                // have reached their ticker wait. A message during the first pass is therefore
                // recorded as pass 1.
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
    // The hook is cleared so it cannot reach run and polls after they go out of scope.
    HeadlessSetHook(nullptr);
    return run;
}

namespace {

// Where and how EndRound shows its message: white glyphs five times their size, the first one's
// top-left corner at pixel (250, 250), on a black frame.
constexpr int kMessageLeft = 250, kMessageTop = 250, kMessageScale = 5;

}  // namespace

std::string MessageShown() {
    std::vector<std::string> rows;
    const TScreenPixels frame{BackBufferPixels(), BackBufferWidth(), BackBufferHeight()};
    if (!ReadTextGrid(frame, kMessageLeft, kMessageTop, kMessageScale, rows) || rows.empty())
        return "";
    // The message is one line: the rows below it are blank.
    for (size_t row = 1; row < rows.size(); ++row)
        if (rows[row].find_first_not_of(' ') != std::string::npos) return "";
    // Trailing spaces are trimmed. A blank first row gives npos + 1, which wraps to 0 and erases
    // the whole row, leaving "".
    return rows[0].erase(rows[0].find_last_not_of(' ') + 1);
}
