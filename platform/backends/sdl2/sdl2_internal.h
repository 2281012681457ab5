// What the SDL2 backend's files share: events, ticker wake-ups, display, audio, X, closing down.
// Relies on SDL2; nothing outside this folder sees an SDL type.
#pragma once

#include <SDL.h>

#include <string>

#include "sdl2_held_keys.h"

namespace sdl2 {

// Hands one window event to the input module (keys, the close box); any other event, a ticker's
// wake-up among them, is dropped.
void HandleEvent(const SDL_Event& event);
// The event type the tick thread posts to wake the main thread.
Uint32 TickEventType();
// Destroys the window, renderer and texture, if any.
void CloseDisplay();
// Closes the audio device, if open.
void CloseAudio();
// True when SDL's video subsystem is up (the events depend on it).
bool VideoReady();
// The window, for message boxes; nullptr when none is open.
SDL_Window* Window();
// The program's file name, for the messages the backend prints itself.
const std::string& ProgramName();

// Under X: a lost server connection ends the program with a message and exit code 1 at once.
void EndOnLostX11Server();
// Under X: which keys are physically down now, with the number of the X request that read them
// and the window's X id; false (all up) where the window isn't an X one.
bool X11KeysDown(SDL_Window* window, TX11Keys& down, unsigned long& readSerial,
                 unsigned long& xWindow);
// The X keycode of a key press or release that SDL passed on as a window-system event, with its
// server time and the X window it was sent to; else -1.
int X11KeyEvent(const SDL_Event& event, bool& pressed, unsigned long& time, unsigned long& xWindow);
// Whether SDL passed on X's report of the keys down as the window got the keyboard focus (or the
// pointer came in); if so, `down` holds them and `serial` the last request X had handled then.
bool X11KeysDownAtFocus(const SDL_Event& event, TX11Keys& down, unsigned long& serial);
// Without a screen that nobody asked to do without: says so in one line and ends with code 1.
void EndWithoutScreen();
// Shows the message in a window of the layer's own, inside the screen, until it is dismissed.
void ShowMessageWindow(const std::string& title, const std::string& message);

}  // namespace sdl2
