// The built-in 8 × 16 bitmap font of printable ASCII; internal to the layer.
// Relies on font.cpp's glyph table.
#pragma once

#include <cstdint>

// One row of a glyph: bit 7 is the leftmost of its 8 columns. Characters outside 32..126 and rows
// outside 0..15 are blank.
uint8_t GlyphRow(int character, int row);
