// The held-key gate: which X keys stay ignored since the display opened, which SDL event to drop.
// Relies on the X key events SDL passes on (sdl2_x11.cpp), in the order sdl2_key_gate.h describes.
#include "sdl2_key_gate.h"

#include <array>

#include "sdl2_internal.h"

namespace {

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

// The keys down when the window got the keyboard focus come in order with the key events, unlike
// the keys read as the display opened: a key pressed once the window had the focus but before
// that reading reaches the window as a press, and counts.
bool ForgetKeysUpAtFocus(const SDL_Event& event) {
    std::array<bool, sdl2::kX11KeycodeCount> down;
    if (!sdl2::X11KeysDownAtFocus(event, down)) return false;
    for (int code = 0; code < sdl2::kX11KeycodeCount; ++code)
        keyGate.ignored[code] = keyGate.ignored[code] && down[code];
    return true;
}

}  // namespace

namespace sdl2 {

void NoteX11KeyEvent(const SDL_Event& event) {
    keyGate.nextKeyIgnored = false;
    if (ForgetKeysUpAtFocus(event)) return;
    bool pressed = false;
    unsigned long time = 0;
    int keycode = X11KeyEvent(event, pressed, time);
    if (keycode < 0 || keycode >= kX11KeycodeCount) return;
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

}  // namespace sdl2
