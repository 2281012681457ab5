// The ticker of the SDL2 backend: a tick thread counts the periods, the main thread waits for them.
// Relies on SDL2's timer thread and its event queue, in which the main thread sleeps between ticks.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "backend.h"
#include "sdl2_internal.h"
#include "sdl2_ticker.h"

namespace {

Uint32 tickEventType = 0;

// What the tick thread shares with the main thread. Kept for the whole run, never freed, not even
// by static destructors: SDL may still be inside the callback when a ticker is dropped or when
// something ends the process with exit().
struct TTickShare {
    std::atomic<int> ticks{0};
    Uint32 periodMs = 0;
    Uint32 nextTick = 0;  // touched by the tick thread only, once the timer runs
};
using TTickShares = std::vector<std::unique_ptr<TTickShare>>;
TTickShares& tickShares = *new TTickShares;

Uint32 OnTick(Uint32, void* param) {
    TTickShare* share = static_cast<TTickShare*>(param);
    const sdl2::TTickStep step =
        sdl2::NextTickStep(SDL_GetTicks(), share->nextTick, share->periodMs);
    share->nextTick = step.nextTick;
    if (step.ticked) {
        share->ticks.fetch_add(1);
        SDL_Event wake{};
        wake.type = sdl2::TickEventType();
        SDL_PushEvent(&wake);
    }
    return step.waitMs;
}

class TSdlTicker : public TTimer {
public:
    TSdlTicker(TTickShare* share, SDL_TimerID id, int periodMs)
        : share_(share), id_(id), periodMs_(periodMs) {}
    ~TSdlTicker() override { SDL_RemoveTimer(id_); }

    // Sleeps in the event queue until the tick thread has counted a tick; what piled up meanwhile
    // is reported, not replayed.
    int Wait() override {
        backend::PumpEvents();
        for (;;) {
            int passed = share_->ticks.exchange(0);
            if (passed > 0) return passed;
            if (!sdl2::VideoReady()) {
                SDL_Delay(1);  // no event queue to sleep in
                continue;
            }
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, periodMs_)) sdl2::HandleEvent(event);
        }
    }

    int PeriodMs() const override { return periodMs_; }

private:
    TTickShare* share_;
    SDL_TimerID id_;
    int periodMs_;
};

}  // namespace

namespace sdl2 {

// Ticks stay on a fixed grid of the period from the ticker's start: SDL counts the next interval
// from when the callback woke, so late wake-ups would otherwise add up and slow the ticker down.
// For the same reason a callback that ran late brings the next one early: that one only waits
// for the rest of its period. A callback a period late or more skips to the next slot after now,
// still on the grid. Differences are taken as signed so the clock's wrap changes nothing.
TTickStep NextTickStep(uint32_t now, uint32_t nextTick, uint32_t periodMs) {
    const int32_t late = static_cast<int32_t>(now - nextTick);
    if (late < 0) return {nextTick - now, nextTick, false};
    const uint32_t slotsPassed = static_cast<uint32_t>(late) / periodMs + 1;
    const uint32_t slot = nextTick + slotsPassed * periodMs;
    return {slot - now, slot, true};
}

Uint32 TickEventType() {
    if (tickEventType == 0) {
        Uint32 type = SDL_RegisterEvents(1);
        tickEventType = type == Uint32(-1) ? static_cast<Uint32>(SDL_USEREVENT) : type;
    }
    return tickEventType;
}

}  // namespace sdl2

namespace backend {

std::shared_ptr<TTimer> CreateTicker(int periodMs) {
    if (SDL_WasInit(SDL_INIT_TIMER) == 0 && SDL_InitSubSystem(SDL_INIT_TIMER) != 0) return nullptr;
    sdl2::TickEventType();
    tickShares.push_back(std::make_unique<TTickShare>());
    TTickShare* share = tickShares.back().get();
    share->periodMs = static_cast<Uint32>(periodMs);
    share->nextTick = SDL_GetTicks() + share->periodMs;
    SDL_TimerID id = SDL_AddTimer(static_cast<Uint32>(periodMs), OnTick, share);
    if (id == 0) return nullptr;
    return std::make_shared<TSdlTicker>(share, id, periodMs);
}

}  // namespace backend
