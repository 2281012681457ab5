// Text in the layer's own 8 × 16 font read back from a picture, to check what a screen says.
// Relies on the font's glyph table for the shapes of the glyphs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A picture to read: row-major ARGB, width pixels to a row.
struct TScreenPixels {
    const uint32_t* pixels = nullptr;
    int width = 0, height = 0;
};

// The rows of characters on the grid of cells, each a glyph of the font at `scale` times its size,
// white on black, whose first cell has its top-left at (left, top): as many whole cells as the
// picture holds from there. False where a cell is no glyph or a pixel outside the cells is not
// black.
bool ReadTextGrid(const TScreenPixels& screen, int left, int top, int scale,
                  std::vector<std::string>& rows);

// The lines of white-on-black text at the font's own size that the picture shows, read on the one
// glyph grid on which every cell is a glyph and no lit pixel lies outside a cell; blank lines
// dropped, blanks at either end trimmed. Empty when there is no such grid or no text.
std::vector<std::string> ReadScreenText(const TScreenPixels& screen);

// The lines joined by single blanks, as the text read before it was wrapped.
std::string JoinedLines(const std::vector<std::string>& lines);
