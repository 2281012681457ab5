// What the SDL2 backend's files share: event handling and closing down; internal to the backend.
// Relies on SDL2; nothing outside this folder sees an SDL type.
#pragma once

#include <SDL.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace sdl2 {

// Under AddressSanitizer: what the system libraries behind SDL (D-Bus, X11, GL drivers)
// allocate while one of these lives is kept until the process ends, and isn't ours to free, so
// the leak check skips it.
struct TSystemLibraryScope {
    TSystemLibraryScope() {}  // user-provided, so an empty scope isn't "unused" in other builds
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler disabler;
#endif
};

// Hands one window event to the input module (keys, the close box) or the ticker wake-up.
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

}  // namespace sdl2
