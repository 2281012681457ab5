// The layer's error box: the text in the built-in font, white on black, wrapped to fit the screen,
// until a key, a click or the close box dismisses it. Relies on SDL2's software renderer and on
// font.h's text drawing.
#include <algorithm>
#include <string>
#include <vector>

#include "font.h"
#include "platform/display.h"
#include "platform/image.h"
#include "sdl2_internal.h"
#include "sdl2_key_gate.h"
#include "sdl2_message.h"

namespace {

constexpr int kMargin = 16;
constexpr size_t kMaxLineLength = 76;
const char* const kDismissHint = "Press a key or close this window.";
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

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

// The box's picture: its lines written in the layer's font, white on black.
TPicture MessagePicture(const sdl2::TMessageLayout& layout) {
    TPicture picture;
    picture.width = layout.width;
    picture.height = layout.height;
    picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height, kBlack);
    for (size_t i = 0; i < layout.lines.size(); ++i)
        WriteText(layout.lines[i], layout.margin,
                  layout.margin + static_cast<int>(i) * kFontHeight, kWhite,
                  picture.pixels.data(), picture.width, picture.height);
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

TMessageLayout LayOutMessage(const std::string& message, int screenWidth, int screenHeight) {
    TMessageLayout layout;
    layout.margin = kMargin;
    const bool known = screenWidth > 0 && screenHeight > 0;
    // A screen too narrow for 20 characters between the margins spends no pixels on margins.
    if (known && screenWidth < 2 * kMargin + 20 * kFontWidth) layout.margin = 0;
    const int fit = known ? (screenWidth - 2 * layout.margin) / kFontWidth : int(kMaxLineLength);
    const size_t columns = std::min(kMaxLineLength, static_cast<size_t>(std::max(fit, 1)));
    layout.lines = WrapLines(message, columns);
    const std::vector<std::string> hint = WrapLines(kDismissHint, columns);
    const int withHint = static_cast<int>(layout.lines.size() + 1 + hint.size());
    if (!known || withHint * kFontHeight + 2 * layout.margin <= screenHeight) {
        layout.lines.push_back("");
        layout.lines.insert(layout.lines.end(), hint.begin(), hint.end());
    }
    size_t longest = 0;
    for (const std::string& line : layout.lines) longest = std::max(longest, line.size());
    layout.width = static_cast<int>(longest) * kFontWidth + 2 * layout.margin;
    layout.height = static_cast<int>(layout.lines.size()) * kFontHeight + 2 * layout.margin;
    return layout;
}

void ShowMessageWindow(const std::string& title, const std::string& message) {
    const SDL_Rect screen = ScreenArea();
    const TPicture picture = MessagePicture(LayOutMessage(message, screen.w, screen.h));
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
