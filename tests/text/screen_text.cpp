// Reading the layer's font back from a picture: every cell looked up by its pixels among the
// font's glyphs. Relies on font.h's glyph table.
#include "screen_text.h"

#include <algorithm>
#include <map>

#include "font.h"
#include "platform/display.h"

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// A cell's lit pixels, one byte per row, bit 7 the leftmost column.
using TCellBits = std::string;

// Every printable character by its glyph's bits; the blank's cell is all dark. Taken from the
// font's table rather than from its drawing, so that a fault in the drawing shows when read back.
std::map<TCellBits, char> LearnGlyphs() {
    std::map<TCellBits, char> glyphs;
    for (char c = 32; c < 127; ++c) {
        TCellBits bits(kFontHeight, '\0');
        for (int y = 0; y < kFontHeight; ++y) bits[y] = static_cast<char>(GlyphRow(c, y));
        glyphs.emplace(bits, c);
    }
    return glyphs;
}

const std::map<TCellBits, char> kGlyphs = LearnGlyphs();

uint32_t At(const TScreenPixels& screen, int x, int y) {
    return screen.pixels[static_cast<size_t>(y) * screen.width + x];
}

// The cell's bits, each glyph pixel a square of scale × scale; false where a square is not all
// the text's white or all the background's black.
bool CellBits(const TScreenPixels& screen, int left, int top, int scale, TCellBits& bits) {
    bits.assign(kFontHeight, '\0');
    for (int row = 0; row < kFontHeight; ++row)
        for (int column = 0; column < kFontWidth; ++column) {
            const int x = left + column * scale, y = top + row * scale;
            const uint32_t pixel = At(screen, x, y);
            if (pixel != kWhite && pixel != kBlack) return false;
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                    if (At(screen, x + dx, y + dy) != pixel) return false;
            if (pixel == kWhite) bits[row] = static_cast<char>(bits[row] | (0x80 >> column));
        }
    return true;
}

// Whether the picture is black outside the given area.
bool DarkOutside(const TScreenPixels& screen, int left, int top, int right, int bottom) {
    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x) {
            const bool inside = x >= left && x < right && y >= top && y < bottom;
            if (!inside && At(screen, x, y) != kBlack) return false;
        }
    return true;
}

std::vector<std::string> TrimmedNonBlank(const std::vector<std::string>& rows) {
    std::vector<std::string> lines;
    for (const std::string& row : rows) {
        const size_t first = row.find_first_not_of(' ');
        if (first != std::string::npos)
            lines.push_back(row.substr(first, row.find_last_not_of(' ') + 1 - first));
    }
    return lines;
}

}  // namespace

bool ReadTextGrid(const TScreenPixels& screen, int left, int top, int scale,
                  std::vector<std::string>& rows) {
    rows.clear();
    if (scale < 1 || left < 0 || top < 0) return false;
    const int cellWidth = kFontWidth * scale, cellHeight = kFontHeight * scale;
    const int columns = std::max(0, (screen.width - left) / cellWidth);
    const int count = std::max(0, (screen.height - top) / cellHeight);
    if (!DarkOutside(screen, left, top, left + columns * cellWidth, top + count * cellHeight))
        return false;
    rows.assign(count, std::string());
    TCellBits bits;
    for (int row = 0; row < count; ++row)
        for (int column = 0; column < columns; ++column) {
            if (!CellBits(screen, left + column * cellWidth, top + row * cellHeight, scale, bits))
                return false;
            auto glyph = kGlyphs.find(bits);
            if (glyph == kGlyphs.end()) return false;
            rows[row] += glyph->second;
        }
    return true;
}

std::vector<std::string> ReadScreenText(const TScreenPixels& screen) {
    std::vector<std::string> rows;
    for (int top = 0; top < kFontHeight; ++top)
        for (int left = 0; left < kFontWidth; ++left) {
            if (!ReadTextGrid(screen, left, top, 1, rows)) continue;
            std::vector<std::string> lines = TrimmedNonBlank(rows);
            if (!lines.empty()) return lines;
        }
    return {};
}

std::string JoinedLines(const std::vector<std::string>& lines) {
    std::string joined;
    for (const std::string& line : lines) joined += (joined.empty() ? "" : " ") + line;
    return joined;
}
