// The SDL2 event pump: window events handed to the input module, through the held-key gate.
// Relies on SDL2's event queue, filled only while the video subsystem is up.
#include "backend.h"
#include "input_state.h"
#include "sdl2_internal.h"
#include "sdl2_key_gate.h"
#include "sdl2_keys.h"

namespace {

// Idle step of WaitAnyKey: long enough not to spin, short enough to feel instant.
constexpr int kIdleWaitMs = 10;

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

}  // namespace

namespace sdl2 {

void HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_SYSWMEVENT: NoteX11KeyEvent(event); break;
    case SDL_KEYDOWN:
        if (TakeIgnoredKey()) break;
        if (int key = VirtualKeyOfScancode(event.key.keysym.scancode))
            InputKeyDown(key, event.key.repeat != 0);
        break;
    case SDL_KEYUP:
        if (TakeIgnoredKey()) break;
        if (int key = VirtualKeyOfScancode(event.key.keysym.scancode))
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

}  // namespace backend
