// The held-key gate on SDL's events: keys already down when a display opens are ignored until
// really released. Relies on SDL2's X11 driver and its window-system events; elsewhere the gate
// lets every key by. The rules themselves are in sdl2_held_keys.h.
//
// What it relies on:
//   order      with window-system events on, SDL queues the X event of each key press or release
//              just before its own key event made from it; a gated X event marks that next key
//              event to be dropped, and every window-system event clears the mark of the one
//              before. SDL makes no key event of a key event to a window it no longer has (the old
//              display's): the gate passes such X events over.
//   serials    every X event carries the number of the last request the server had handled, so
//              the gate tells the focus reports made before its reading from those made after.
//   switching  window-system events are switched on by the first display opened on X and stay
//              on from then: their cost is one more queued event per X event.
#pragma once

#include <SDL.h>

namespace sdl2 {

// Keys down now stay ignored (no press, not held) until they are released: called as a display
// opens. On the program's first display, keys pressed once the window had the focus count.
void IgnoreKeysHeldNow(SDL_Window* window, bool firstDisplay = false);
// Notes a window-system event for the key event that follows it.
void NoteX11KeyEvent(const SDL_Event& event);
// Whether the key event at hand is to be dropped; asked once for each key event.
bool TakeIgnoredKey();
// Whether the event is a key going down that counts: not a repeat, not a key held since the
// display opened. Window-system events are noted for the key event that follows them.
bool FreshKeyPress(const SDL_Event& event);

}  // namespace sdl2
