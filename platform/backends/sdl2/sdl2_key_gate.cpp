// The held-key gate on SDL's events: X events fed to the gate's rules, SDL key events dropped.
// Relies on the X key events SDL passes on (sdl2_x11.cpp), in the order sdl2_key_gate.h describes.
#include "sdl2_key_gate.h"

#include "sdl2_held_keys.h"
#include "sdl2_internal.h"

namespace {

struct TKeyGateState {
    sdl2::THeldKeyGate gate;
    bool nextKeyIgnored = false;
    bool watching = false;
};
TKeyGateState keyGate;

// The keys down as the window got the focus, when the event is X's report of them.
bool NoteFocusReport(const SDL_Event& event) {
    sdl2::TX11Keys down;
    unsigned long serial = 0;
    if (!sdl2::X11KeysDownAtFocus(event, down, serial)) return false;
    keyGate.gate.FocusReport(down, serial);
    return true;
}

}  // namespace

namespace sdl2 {

void NoteX11KeyEvent(const SDL_Event& event) {
    keyGate.nextKeyIgnored = false;
    if (NoteFocusReport(event)) return;
    bool pressed = false;
    unsigned long time = 0, xWindow = 0;
    int keycode = X11KeyEvent(event, pressed, time, xWindow);
    if (keycode >= 0)
        keyGate.nextKeyIgnored = keyGate.gate.DropsKeyEvent(xWindow, keycode, pressed, time);
}

bool TakeIgnoredKey() {
    bool ignored = keyGate.nextKeyIgnored;
    keyGate.nextKeyIgnored = false;
    return ignored;
}

void IgnoreKeysHeldNow(SDL_Window* window, bool firstDisplay) {
    keyGate.nextKeyIgnored = false;
    TX11Keys down;
    unsigned long readSerial = 0, xWindow = 0;
    const bool onX = X11KeysDown(window, down, readSerial, xWindow);
    keyGate.gate.Open(xWindow, down, readSerial, firstDisplay);
    if (onX && !keyGate.watching) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    keyGate.watching = keyGate.watching || onX;
}

bool FreshKeyPress(const SDL_Event& event) {
    if (event.type == SDL_SYSWMEVENT) NoteX11KeyEvent(event);
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return false;
    return !TakeIgnoredKey() && event.type == SDL_KEYDOWN && event.key.repeat == 0;
}

}  // namespace sdl2
