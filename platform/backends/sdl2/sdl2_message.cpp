// The layer's error box: the text in the built-in font, white on black, wrapped to fit the screen,
// until a key, a click or the close box dismisses it. Relies on SDL2's software renderer and font.h.
#include <algorithm>
#include <string>
#include <vector>

#include "font.h"
#include "sdl2_internal.h"
#include "sdl2_key_gate.h"

namespace {

constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 16;
constexpr int kMargin = 16;
constexpr size_t kMaxLineLength = 76;
const char* const kDismissHint = "Press a key or close this window.";

// The space the box may take: the usable area of the first screen, which on a small screen is
// smaller than the box the message would like.
SDL_Rect ScreenArea() {
    SDL_Rect area{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &area) != 0 || area.w <= 0 || area.h <= 0)
        SDL_GetDisplayBounds(0, &area);
    return area;
}

// The message cut into lines of at most `columns` characters at its line breaks and, where a line
// is too long, at its last blank that fits, else in the middle of the word.
std::vector<std::string> WrapLines(const std::string& message, size_t columns) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= message.size()) {
        size_t end = message.find('\n', start);
        std::string line = message.substr(start, end == std::string::npos ? end : end - start);
        while (line.size() > columns) {
            size_t cut = line.rfind(' ', columns);
            if (cut == std::string::npos || cut == 0) cut = columns;
            lines.push_back(line.substr(0, cut));
            line = line.substr(line[cut] == ' ' ? cut + 1 : cut);
        }
        lines.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// The box's margin and lines: the lines as wide as the screen allows (a screen of unknown size
// allows the widest), the dismissal hint only where it fits below the message.
struct TLayout {
    int margin = kMargin;
    std::vector<std::string> lines;
};

TLayout LayOut(const std::string& message, const SDL_Rect& screen) {
    TLayout layout;
    const bool known = screen.w > 0 && screen.h > 0;
    if (known && screen.w < 2 * kMargin + 20 * kGlyphWidth) layout.margin = 0;
    const int fit = known ? (screen.w - 2 * layout.margin) / kGlyphWidth : int(kMaxLineLength);
    const size_t columns = std::min(kMaxLineLength, static_cast<size_t>(std::max(fit, 1)));
    layout.lines = WrapLines(message, columns);
    std::vector<std::string> hint = WrapLines(kDismissHint, columns);
    const int withHint = static_cast<int>(layout.lines.size() + 1 + hint.size());
    if (!known || withHint * kGlyphHeight + 2 * layout.margin <= screen.h) {
        layout.lines.push_back("");
        layout.lines.insert(layout.lines.end(), hint.begin(), hint.end());
    }
    return layout;
}

struct TPicture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

void DrawText(TPicture& picture, const std::string& text, int x, int y) {
    for (size_t i = 0; i < text.size(); ++i)
        for (int row = 0; row < kGlyphHeight; ++row) {
            uint8_t bits = GlyphRow(static_cast<unsigned char>(text[i]), row);
            for (int column = 0; column < kGlyphWidth; ++column)
                if (bits & (0x80 >> column))
                    picture.pixels[static_cast<size_t>(y + row) * picture.width + x +
                                   static_cast<int>(i) * kGlyphWidth + column] = 0xFFFFFFFFu;
        }
}

TPicture MessagePicture(const TLayout& layout) {
    size_t longest = 0;
    for (const std::string& line : layout.lines) longest = std::max(longest, line.size());
    TPicture picture;
    picture.width = static_cast<int>(longest) * kGlyphWidth + 2 * layout.margin;
    picture.height = static_cast<int>(layout.lines.size()) * kGlyphHeight + 2 * layout.margin;
    picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height, 0xFF000000u);
    for (size_t i = 0; i < layout.lines.size(); ++i)
        DrawText(picture, layout.lines[i], layout.margin,
                 layout.margin + static_cast<int>(i) * kGlyphHeight);
    return picture;
}

// Centred on the screen where the box fits, else against its left or top edge.
int Place(int start, int screenSide, int boxSide) {
    return start + std::max(0, (screenSide - boxSide) / 2);
}

bool Dismisses(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT: return true;
    case SDL_WINDOWEVENT: return event.window.event == SDL_WINDOWEVENT_CLOSE;
    case SDL_MOUSEBUTTONDOWN: return true;
    default: return false;
    }
}

void Show(SDL_Renderer* renderer, SDL_Texture* texture) {
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
}

}  // namespace

namespace sdl2 {

void ShowMessageWindow(const std::string& title, const std::string& message) {
    const SDL_Rect screen = ScreenArea();
    TPicture picture = MessagePicture(LayOut(message, screen));
    SDL_Window* window = SDL_CreateWindow(title.c_str(), Place(screen.x, screen.w, picture.width),
                                          Place(screen.y, screen.h, picture.height), picture.width,
                                          picture.height, 0);
    if (!window) return;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                        SDL_TEXTUREACCESS_STATIC, picture.width,
                                                        picture.height)
                                    : nullptr;
    if (texture) {
        SDL_UpdateTexture(texture, nullptr, picture.pixels.data(),
                          picture.width * static_cast<int>(sizeof(uint32_t)));
        // The key that led to the error may still be down: only a new press dismisses.
        IgnoreKeysHeldNow(window);
        Show(renderer, texture);
        SDL_Event event;
        while (SDL_WaitEvent(&event)) {
            if (Dismisses(event) || FreshKeyPress(event)) break;
            if (event.type == SDL_WINDOWEVENT) Show(renderer, texture);
        }
        SDL_DestroyTexture(texture);
    }
    if (renderer) SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
}

}  // namespace sdl2
