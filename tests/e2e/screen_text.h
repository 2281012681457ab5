// Text in the layer's own 8 × 16 font read back from a capture, to check what a window says.
// Relies on x_session.h's captures and the headless layer's drawing of the font.
#pragma once

#include <string>
#include <vector>

#include "x_session.h"

// The lines of white-on-black text in the layer's font that the capture shows, read on the one
// glyph grid on which every cell is a glyph and no lit pixel lies outside a cell; blank lines
// dropped, blanks at either end trimmed. Empty when there is no such grid or no text.
std::vector<std::string> ReadScreenText(const TShot& shot);

// The lines joined by single blanks, as the text read before it was wrapped.
std::string JoinedLines(const std::vector<std::string>& lines);
