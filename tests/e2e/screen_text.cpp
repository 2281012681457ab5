// Reading the layer's font back from a capture: every glyph drawn once, headless, and looked up by
// its pixels on each of the 128 grids a text could sit on. Relies on the headless layer.
#include "screen_text.h"

#include <map>

#include "platform/display.h"
#include "platform/headless.h"

namespace {

constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 16;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// A cell's lit pixels, one byte per row, bit 7 the leftmost column.
using TCellBits = std::string;

// Every printable character by the pixels the layer draws for it; the blank's cell is all dark.
const std::map<TCellBits, char>& Glyphs() {
    static const std::map<TCellBits, char> glyphs = [] {
        std::string all;
        for (char c = 32; c < 127; ++c) all += c;
        HeadlessReset();
        OpenDisplay(static_cast<int>(all.size()) * kGlyphWidth, kGlyphHeight, 0, 60, 0);
        ClearFrame();
        DrawString(all, 0, 0);
        std::map<TCellBits, char> table;
        for (size_t i = 0; i < all.size(); ++i) {
            TCellBits bits(kGlyphHeight, '\0');
            for (int y = 0; y < kGlyphHeight; ++y)
                for (int x = 0; x < kGlyphWidth; ++x)
                    if (BackBufferPixels()[y * BackBufferWidth() + i * kGlyphWidth + x] != kBlack)
                        bits[y] = static_cast<char>(bits[y] | (0x80 >> x));
            table.emplace(bits, all[i]);
        }
        HeadlessReset();
        return table;
    }();
    return glyphs;
}

// The cell's bits; false where a pixel is neither the text's white nor the background's black.
bool CellBits(const TShot& shot, int left, int top, TCellBits& bits) {
    bits.assign(kGlyphHeight, '\0');
    for (int y = 0; y < kGlyphHeight; ++y)
        for (int x = 0; x < kGlyphWidth; ++x) {
            const uint32_t pixel = shot.At(left + x, top + y);
            if (pixel == kWhite) bits[y] = static_cast<char>(bits[y] | (0x80 >> x));
            else if (pixel != kBlack) return false;
        }
    return true;
}

// Whether the picture is black outside the grid's whole cells.
bool DarkOutsideGrid(const TShot& shot, int left, int top, int columns, int rows) {
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const bool inside = x >= left && x < left + columns * kGlyphWidth && y >= top &&
                                y < top + rows * kGlyphHeight;
            if (!inside && shot.At(x, y) != kBlack) return false;
        }
    return true;
}

// The grid's rows of characters; false where a cell is no glyph.
bool ReadGrid(const TShot& shot, int left, int top, std::vector<std::string>& rows) {
    const int columns = (shot.width - left) / kGlyphWidth;
    const int count = (shot.height - top) / kGlyphHeight;
    if (!DarkOutsideGrid(shot, left, top, columns, count)) return false;
    rows.assign(count, std::string());
    TCellBits bits;
    for (int row = 0; row < count; ++row)
        for (int column = 0; column < columns; ++column) {
            if (!CellBits(shot, left + column * kGlyphWidth, top + row * kGlyphHeight, bits))
                return false;
            auto glyph = Glyphs().find(bits);
            if (glyph == Glyphs().end()) return false;
            rows[row] += glyph->second;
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

std::vector<std::string> ReadScreenText(const TShot& shot) {
    std::vector<std::string> rows;
    for (int top = 0; top < kGlyphHeight; ++top)
        for (int left = 0; left < kGlyphWidth; ++left) {
            if (!ReadGrid(shot, left, top, rows)) continue;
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
