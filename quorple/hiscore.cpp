// The high-score file: four bytes, a little-endian single, read at start-up and replaced by a
// stage change that finds the score above the best. Relies on the platform's file streams.
#include <cmath>

#include "routines.h"
#include "state.h"

namespace {

const char* const kHiscorePath = "data/hiscore.dat";

// The stored value truncated toward zero; nothing for a value no int32 can hold (NaN and the
// infinities included), which the game never writes.
bool HiscoreFromStored(float stored, int32_t& value) {
    double whole = std::trunc(static_cast<double>(stored));
    if (!(whole >= -2147483648.0 && whole <= 2147483647.0)) return false;
    value = static_cast<int32_t>(whole);
    return true;
}

}  // namespace

// A missing, protected or short file, or a value out of range, leaves hiscore as it is.
void ReadHiscore() {
    TStreamPtr stream = OpenFileStream(kHiscorePath, true, true);
    if (!stream) return;
    float stored = 0.0f;
    int32_t value = 0;
    if (stream->ReadFloat(stored) && HiscoreFromStored(stored, value)) hiscore = value;
    stream->Close();
}

// Only a score strictly above the best is saved; a save that fails keeps the raised best in memory.
void SaveHiscore() {
    if (score <= hiscore) return;
    hiscore = score;
    ReplaceFileContents(kHiscorePath, [](TStream& file) {
        return file.WriteFloat(static_cast<float>(hiscore));  // nearest, ties to even
    });
}
