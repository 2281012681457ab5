// The map from physical keys to the layer's Windows virtual-key codes; internal to the SDL2 backend.
// Takes SDL scancodes as plain ints (they are the USB keyboard usage numbers), so tests need no SDL.
#pragma once

namespace sdl2 {

// The virtual-key code of the key at that scancode; 0 for keys the layer doesn't know.
int VirtualKeyOfScancode(int scancode);

}  // namespace sdl2
