// The built-in 8 × 16 bitmap font of printable ASCII and the one routine that draws its text;
// internal to the layer. Relies on font.cpp's glyph table.
#pragma once

#include <cstdint>
#include <string>

// One row of a glyph: bit 7 is the leftmost of its 8 columns. Characters outside 32..126 and rows
// outside 0..15 are blank.
uint8_t GlyphRow(int character, int row);
// Writes the text's lit pixels as `color` into a row-major picture of width × height pixels, the
// first glyph's top-left at (x, y), one glyph every 8 pixels; unlit pixels and whatever falls
// outside the picture are left as they are.
void WriteText(const std::string& text, int x, int y, uint32_t color, uint32_t* pixels, int width,
               int height);
