// The layer's own message window, for where SDL's message box can't be shown: the text in the
// built-in font, white on black, until a key, a click or the close box dismisses it.
// Relies on SDL2's software renderer and the layer's font.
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

// The message cut into lines at its line breaks and, where a line is too long, at a blank.
std::vector<std::string> WrapLines(const std::string& message) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= message.size()) {
        size_t end = message.find('\n', start);
        std::string line = message.substr(start, end == std::string::npos ? end : end - start);
        while (line.size() > kMaxLineLength) {
            size_t cut = line.rfind(' ', kMaxLineLength);
            if (cut == std::string::npos || cut == 0) cut = kMaxLineLength;
            lines.push_back(line.substr(0, cut));
            line = line.substr(line[cut] == ' ' ? cut + 1 : cut);
        }
        lines.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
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

TPicture MessagePicture(const std::string& message) {
    std::vector<std::string> lines = WrapLines(message);
    lines.push_back("");
    lines.push_back(kDismissHint);
    size_t longest = 0;
    for (const std::string& line : lines) longest = std::max(longest, line.size());
    TPicture picture;
    picture.width = static_cast<int>(longest) * kGlyphWidth + 2 * kMargin;
    picture.height = static_cast<int>(lines.size()) * kGlyphHeight + 2 * kMargin;
    picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height, 0xFF000000u);
    for (size_t i = 0; i < lines.size(); ++i)
        DrawText(picture, lines[i], kMargin, kMargin + static_cast<int>(i) * kGlyphHeight);
    return picture;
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
    TPicture picture = MessagePicture(message);
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         picture.width, picture.height, 0);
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
