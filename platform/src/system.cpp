// The clock, tickers and ending the program, a failing one silenced before it says why.
// Relies on the backend for time, the tick thread and closing the display and audio, and the mixer.
#include "platform/system.h"

#include <cstdio>

#include "backend.h"
#include "mixer.h"

int32_t MillisecondClock() { return static_cast<int32_t>(backend::NowMs()); }

TTimerPtr CreateTicker(float hertz) {
    if (!(hertz > 0.0f)) return nullptr;
    double period = 1000.0 / hertz;
    if (period < 1.0 || period > 1e9) return nullptr;
    return backend::CreateTicker(static_cast<int>(period));
}

void ExitProgram() { backend::Exit(0); }

// The message may stay up for long, and no tune should play on under it.
void FatalError(const std::string& message) {
    MixerStopAll();
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
    backend::ShowError(message);
    backend::Exit(1);
}
