// The error box's layout as plain values: the lines it shows and its size, for a message and a
// screen. Internal to the SDL2 backend; takes no SDL type, so tests need no SDL.
#pragma once

#include <string>
#include <vector>

namespace sdl2 {

// The box: its lines in the layer's font inside a margin on every side, and its size in pixels.
struct TMessageLayout {
    int margin = 0;
    std::vector<std::string> lines;
    int width = 0, height = 0;
};

// The message cut into lines as wide as a screen of that size allows (one of unknown size, 0 or
// less, allows the widest), then the hint on how to dismiss it where that still fits the screen's
// height. Words are cut only where a line is full, and no character is lost.
TMessageLayout LayOutMessage(const std::string& message, int screenWidth, int screenHeight);

}  // namespace sdl2
