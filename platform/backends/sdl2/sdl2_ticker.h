// The arithmetic of the tick thread's wake-ups, kept apart from SDL so tests can call it as is.
// Relies on nothing but unsigned millisecond counts that wrap, like SDL_GetTicks.
#pragma once

#include <cstdint>

namespace sdl2 {

// What a tick callback does: the wait until it runs again (never 0, which would cancel SDL's
// timer), the slot on the period's grid it waits for, and whether this call counts a tick.
struct TTickStep {
    uint32_t waitMs;
    uint32_t nextTick;
    bool ticked;
};

// The step of a callback running at `now` for the slot `nextTick` of a ticker of `periodMs`
// (at least 1). Slots a late callback overslept are skipped, not counted.
TTickStep NextTickStep(uint32_t now, uint32_t nextTick, uint32_t periodMs);

}  // namespace sdl2
