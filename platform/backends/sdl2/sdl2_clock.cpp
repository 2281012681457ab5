// The millisecond clock of the SDL2 backend.
// Relies on POSIX's monotonic clock, not on SDL.
#include <time.h>

#include <cstdint>

#include "backend.h"

namespace backend {

// The system's monotonic millisecond count, wrapping at 32 bits: not SDL's, which starts at 0
// with the program, so a seed drawn from it soon after start would come from a few hundred values.
uint32_t NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                                 static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

}  // namespace backend
