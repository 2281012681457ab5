// The held-key gate: keys already down when a display opens are ignored until really released.
// Relies on SDL2's X11 driver and its window-system events; elsewhere the gate lets every key by.
//
// Why: SDL forgets its key state with the old window, so the system's repeats of a key held
// through a display change would reach the new display as fresh presses.
//
// What it relies on:
//   order      with window-system events on, SDL queues the X event of each key press or release
//              just before its own key event made from it; a gated X event marks that next key
//              event to be dropped, and every X key event clears the mark of the one before.
//   2 ms rule  the system's repeat shows up as a release and a press of the same X keycode whose
//              server times differ by less than 2 ms (SDL's own test for it). So a release of a
//              gated key stays undecided until the next X key event: a press of the same key
//              within 2 ms makes it a repeat and the key stays gated, anything else ends the gate
//              for that key.
//   focus      X reports the keys down as the window gets the keyboard focus, in order with the
//              key events. The keys read as the display opens may include one pressed after the
//              window had the focus, whose press still reaches the window: a gated key up in that
//              report leaves the gate, so its press counts.
//   switching  window-system events are switched on by the first display opened on X and stay
//              on from then: their cost is one more queued event per X event.
#pragma once

#include <SDL.h>

namespace sdl2 {

// Keys down now stay ignored (no press, not held) until they are released: called as a display
// opens.
void IgnoreKeysHeldNow(SDL_Window* window);
// Notes a window-system event for the key event that follows it.
void NoteX11KeyEvent(const SDL_Event& event);
// Whether the key event at hand is to be dropped; asked once for each key event.
bool TakeIgnoredKey();
// Whether the event is a key going down that counts: not a repeat, not a key held since the
// display opened. Window-system events are noted for the key event that follows them.
bool FreshKeyPress(const SDL_Event& event);

}  // namespace sdl2
