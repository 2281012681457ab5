// SDL2 window events, the key map to virtual-key codes, the clock and the ticker's tick thread.
// Relies on SDL2's event queue and timers; keys are mapped by scancode, so the layout never matters.
#include <time.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "backend.h"
#include "input_state.h"
#include "platform/input.h"
#include "sdl2_internal.h"
#include "sdl2_keys.h"

namespace {

// Idle step of WaitAnyKey: long enough not to spin, short enough to feel instant.
constexpr int kIdleWaitMs = 10;

int VirtualKeyOfRange(SDL_Scancode code, SDL_Scancode first, SDL_Scancode last, int firstKey) {
    return code >= first && code <= last ? firstKey + (code - first) : 0;
}

int VirtualKeyOfRanges(SDL_Scancode code) {
    if (int key = VirtualKeyOfRange(code, SDL_SCANCODE_A, SDL_SCANCODE_Z, 'A')) return key;
    if (int key = VirtualKeyOfRange(code, SDL_SCANCODE_1, SDL_SCANCODE_9, '1')) return key;
    if (int key = VirtualKeyOfRange(code, SDL_SCANCODE_F1, SDL_SCANCODE_F12, kKeyF1)) return key;
    if (int key = VirtualKeyOfRange(code, SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_9, kKeyPad0 + 1))
        return key;
    return 0;
}

// The Windows virtual-key code of a key, 0 for keys the layer doesn't know.
int VirtualKey(SDL_Scancode code) {
    if (int key = VirtualKeyOfRanges(code)) return key;
    switch (code) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_KP_0: return kKeyPad0;
    case SDL_SCANCODE_KP_ENTER: return kKeyEnter;  // both Enter keys are one key on Windows
    case SDL_SCANCODE_RETURN: return kKeyEnter;
    case SDL_SCANCODE_ESCAPE: return kKeyEscape;
    case SDL_SCANCODE_BACKSPACE: return kKeyBackspace;
    case SDL_SCANCODE_TAB: return kKeyTab;
    case SDL_SCANCODE_SPACE: return kKeySpace;
    case SDL_SCANCODE_LEFT: return kKeyLeft;
    case SDL_SCANCODE_UP: return kKeyUp;
    case SDL_SCANCODE_RIGHT: return kKeyRight;
    case SDL_SCANCODE_DOWN: return kKeyDown;
    case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT: return kKeyShift;
    case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL: return kKeyControl;
    case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT: return kKeyAlt;
    case SDL_SCANCODE_PAUSE: return 19;
    case SDL_SCANCODE_CAPSLOCK: return 20;
    case SDL_SCANCODE_PAGEUP: return 33;
    case SDL_SCANCODE_PAGEDOWN: return 34;
    case SDL_SCANCODE_END: return 35;
    case SDL_SCANCODE_HOME: return 36;
    case SDL_SCANCODE_PRINTSCREEN: return 44;
    case SDL_SCANCODE_INSERT: return 45;
    case SDL_SCANCODE_DELETE: return 46;
    case SDL_SCANCODE_LGUI: return 91;
    case SDL_SCANCODE_RGUI: return 92;
    case SDL_SCANCODE_APPLICATION: return 93;
    case SDL_SCANCODE_KP_MULTIPLY: return 106;
    case SDL_SCANCODE_KP_PLUS: return 107;
    case SDL_SCANCODE_KP_MINUS: return 109;
    case SDL_SCANCODE_KP_PERIOD: return 110;
    case SDL_SCANCODE_KP_DIVIDE: return 111;
    case SDL_SCANCODE_NUMLOCKCLEAR: return 144;
    case SDL_SCANCODE_SCROLLLOCK: return 145;
    case SDL_SCANCODE_SEMICOLON: return 186;     // VK_OEM_1
    case SDL_SCANCODE_EQUALS: return 187;        // VK_OEM_PLUS
    case SDL_SCANCODE_COMMA: return 188;         // VK_OEM_COMMA
    case SDL_SCANCODE_MINUS: return 189;         // VK_OEM_MINUS
    case SDL_SCANCODE_PERIOD: return 190;        // VK_OEM_PERIOD
    case SDL_SCANCODE_SLASH: return 191;         // VK_OEM_2
    case SDL_SCANCODE_GRAVE: return 192;         // VK_OEM_3
    case SDL_SCANCODE_LEFTBRACKET: return 219;   // VK_OEM_4
    case SDL_SCANCODE_BACKSLASH: return 220;     // VK_OEM_5
    case SDL_SCANCODE_NONUSHASH: return 220;
    case SDL_SCANCODE_RIGHTBRACKET: return 221;  // VK_OEM_6
    case SDL_SCANCODE_APOSTROPHE: return 222;    // VK_OEM_7
    case SDL_SCANCODE_NONUSBACKSLASH: return 226;  // VK_OEM_102
    default: return 0;
    }
}

// Left and right modifier keys share one code: it is up only when both are.
bool OtherSideHeld(SDL_Scancode code) {
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    switch (code) {
    case SDL_SCANCODE_LSHIFT: return keys[SDL_SCANCODE_RSHIFT];
    case SDL_SCANCODE_RSHIFT: return keys[SDL_SCANCODE_LSHIFT];
    case SDL_SCANCODE_LCTRL: return keys[SDL_SCANCODE_RCTRL];
    case SDL_SCANCODE_RCTRL: return keys[SDL_SCANCODE_LCTRL];
    case SDL_SCANCODE_LALT: return keys[SDL_SCANCODE_RALT];
    case SDL_SCANCODE_RALT: return keys[SDL_SCANCODE_LALT];
    default: return false;
    }
}

// Keys that were down when the display opened, by X keycode, ignored until really released: SDL
// forgets its key state with the old window, so it would report the system's repeats of a key
// held through the change as new presses. Each X key event comes just before SDL's own event for
// it, which is how the two are matched.
struct TKeyGate {
    std::array<bool, sdl2::kX11KeycodeCount> ignored{};
    bool nextKeyIgnored = false;
    bool watching = false;
    // A release of an ignored key, real unless the system's repeat made it up: then a press of
    // the same key at the same time follows at once.
    int releasedKey = -1;
    unsigned long releaseTime = 0;
};
TKeyGate keyGate;

void SettleRelease(int keycode, bool pressed, unsigned long time) {
    if (keyGate.releasedKey < 0) return;
    bool madeUp = pressed && keycode == keyGate.releasedKey && time - keyGate.releaseTime < 2;
    if (!madeUp) keyGate.ignored[keyGate.releasedKey] = false;
    keyGate.releasedKey = -1;
}

void NoteX11KeyEvent(const SDL_Event& event) {
    keyGate.nextKeyIgnored = false;
    bool pressed = false;
    unsigned long time = 0;
    int keycode = sdl2::X11KeyEvent(event, pressed, time);
    if (keycode < 0 || keycode >= sdl2::kX11KeycodeCount) return;
    SettleRelease(keycode, pressed, time);
    if (!keyGate.ignored[keycode]) return;
    if (!pressed) {
        keyGate.releasedKey = keycode;
        keyGate.releaseTime = time;
    }
    keyGate.nextKeyIgnored = true;
}

bool TakeIgnoredKey() {
    bool ignored = keyGate.nextKeyIgnored;
    keyGate.nextKeyIgnored = false;
    return ignored;
}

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

// Ticks stay on a fixed grid of the period from the ticker's start: SDL counts the next interval
// from when the callback woke, so late wake-ups would otherwise add up and slow the ticker down.
Uint32 OnTick(Uint32, void* param) {
    TTickShare* share = static_cast<TTickShare*>(param);
    share->ticks.fetch_add(1);
    SDL_Event wake{};
    wake.type = sdl2::TickEventType();
    SDL_PushEvent(&wake);
    const Uint32 now = SDL_GetTicks();
    share->nextTick += share->periodMs;
    int32_t ahead = static_cast<int32_t>(share->nextTick - now);
    if (ahead <= 0) {  // a whole period late: missed ticks are not made up
        share->nextTick = now + share->periodMs;
        ahead = static_cast<int32_t>(share->periodMs);
    }
    return static_cast<Uint32>(ahead);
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

Uint32 TickEventType() {
    if (tickEventType == 0) {
        Uint32 type = SDL_RegisterEvents(1);
        tickEventType = type == Uint32(-1) ? static_cast<Uint32>(SDL_USEREVENT) : type;
    }
    return tickEventType;
}

int VirtualKeyOfScancode(int scancode) {
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return 0;
    return VirtualKey(static_cast<SDL_Scancode>(scancode));
}

void IgnoreKeysHeldNow(SDL_Window* window) {
    keyGate.nextKeyIgnored = false;
    keyGate.releasedKey = -1;
    if (!X11KeysDown(window, keyGate.ignored)) return;
    if (!keyGate.watching) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    keyGate.watching = true;
}

bool FreshKeyPress(const SDL_Event& event) {
    if (event.type == SDL_SYSWMEVENT) NoteX11KeyEvent(event);
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return false;
    return !TakeIgnoredKey() && event.type == SDL_KEYDOWN && event.key.repeat == 0;
}

void HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_SYSWMEVENT: NoteX11KeyEvent(event); break;
    case SDL_KEYDOWN:
        if (TakeIgnoredKey()) break;
        if (int key = sdl2::VirtualKeyOfScancode(event.key.keysym.scancode))
            InputKeyDown(key, event.key.repeat != 0);
        break;
    case SDL_KEYUP:
        if (TakeIgnoredKey()) break;
        if (int key = sdl2::VirtualKeyOfScancode(event.key.keysym.scancode))
            if (!OtherSideHeld(event.key.keysym.scancode)) InputKeyUp(key);
        break;
    case SDL_QUIT: InputCloseClicked(); break;
    default: break;
    }
}

}  // namespace sdl2

namespace backend {

void PumpEvents() {
    if (!sdl2::VideoReady()) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) sdl2::HandleEvent(event);
}

void WaitForEvents() {
    if (!sdl2::VideoReady()) {
        SDL_Delay(kIdleWaitMs);
        return;
    }
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, kIdleWaitMs)) sdl2::HandleEvent(event);
}

// The system's monotonic millisecond count, wrapping at 32 bits: not SDL's, which starts at 0
// with the program, so a seed drawn from it soon after start would come from a few hundred values.
uint32_t NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                                 static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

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
