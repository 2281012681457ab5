// The SDL2 window, renderer and streaming texture that show the layer's back buffer.
// Relies on SDL2's render API; every picture is stretched to the output without smoothing.
#include <string>

#include "backend.h"
#include "pacer.h"
#include "sdl2_internal.h"
#include "sdl2_key_gate.h"

namespace {

// A window with what presents into it; all null when no display is open.
struct TScreen {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
};

struct TVideoState {
    TScreen screen;
    TPacer pacer;
    bool displayOpened = false;  // whether the program has had a display before
    // Whether each renderer kind exists: settled on the first question.
    int available[4] = {-1, -1, -1, -1};
};
TVideoState video;

const char* DriverName(backend::RendererKind kind) {
    switch (kind) {
    case backend::RendererKind::OpenGL: return "opengl";
    case backend::RendererKind::Direct3D9: return "direct3d";
    case backend::RendererKind::Software: return "software";
    case backend::RendererKind::Direct3D7: return nullptr;  // no SDL driver is Direct3D 7
    }
    return nullptr;
}

// Index of SDL's render driver of that name, -1 when SDL lists none.
int DriverIndex(const char* name) {
    if (!name) return -1;
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::string(info.name) == name) return i;
    }
    return -1;
}

// A full-screen mode of exactly that size, depth and rate, or false when the display has none.
bool FindExactMode(int width, int height, int depth, int hertz, SDL_DisplayMode& mode) {
    SDL_DisplayMode wanted{};
    wanted.w = width;
    wanted.h = height;
    wanted.refresh_rate = hertz;
    if (!SDL_GetClosestDisplayMode(0, &wanted, &mode)) return false;
    bool sameRate = hertz <= 0 || mode.refresh_rate == 0 || mode.refresh_rate == hertz;
    bool sameDepth = int(SDL_BYTESPERPIXEL(mode.format)) * 8 == depth ||
                     int(SDL_BITSPERPIXEL(mode.format)) == depth;
    return mode.w == width && mode.h == height && sameRate && sameDepth;
}

// Centred on the screen; a window larger than the screen starts at its top-left corner instead,
// where the picture begins, rather than hanging off all four edges.
SDL_Window* CreateWindow(const std::string& caption, int width, int height, Uint32 flags) {
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        if (width > usable.w) x = usable.x;
        if (height > usable.h) y = usable.y;
    }
    return SDL_CreateWindow(caption.c_str(), x, y, width, height, flags);
}

// The desktop's full screen, with the window made as large as the screen and placed on it from
// the start: where no window manager carries out the full-screen request, SDL would believe the
// window covers the screen while it keeps its requested size.
SDL_Window* CreateDesktopFullScreen(const std::string& caption, Uint32 flags) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(0, &bounds) != 0) return nullptr;
    return SDL_CreateWindow(caption.c_str(), bounds.x, bounds.y, bounds.w, bounds.h,
                            flags | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS);
}

// The exact full-screen mode; where it is refused the desktop's full screen, where that fails too
// a window.
SDL_Window* CreateFullScreen(const std::string& caption, int width, int height, int depth,
                             int hertz, Uint32 flags) {
    SDL_DisplayMode mode;
    if (FindExactMode(width, height, depth, hertz, mode)) {
        SDL_Window* window = CreateWindow(caption, width, height, flags | SDL_WINDOW_HIDDEN);
        if (window) {
            if (SDL_SetWindowDisplayMode(window, &mode) == 0 &&
                SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) == 0) {
                SDL_ShowWindow(window);
                return window;
            }
            SDL_DestroyWindow(window);
        }
    }
    if (SDL_Window* window = CreateDesktopFullScreen(caption, flags)) return window;
    return CreateWindow(caption, width, height, flags);
}

void DestroyScreen(TScreen& screen) {
    if (screen.texture) SDL_DestroyTexture(screen.texture);
    if (screen.renderer) SDL_DestroyRenderer(screen.renderer);
    if (screen.window) SDL_DestroyWindow(screen.window);
    screen = TScreen{};
}

// A renderer of that driver with its streaming texture; false (nothing kept) when either fails.
bool CreateRendererAndTexture(TScreen& screen, int driverIndex, Uint32 flags) {
    screen.renderer = SDL_CreateRenderer(screen.window, driverIndex, flags);
    if (!screen.renderer) return false;
    screen.texture = SDL_CreateTexture(screen.renderer, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STREAMING, screen.width, screen.height);
    if (screen.texture) return true;
    SDL_DestroyRenderer(screen.renderer);
    screen.renderer = nullptr;
    return false;
}

// The chosen render driver; where it fails, the software one.
bool CreatePresenter(TScreen& screen, backend::RendererKind kind) {
    int index = DriverIndex(DriverName(kind));
    if (index >= 0 && CreateRendererAndTexture(screen, index, 0)) return true;
    return CreateRendererAndTexture(screen, DriverIndex("software"), SDL_RENDERER_SOFTWARE);
}

// A window made for OpenGL from the start where that renderer will draw into it: SDL would
// otherwise replace the window as the renderer starts, and keys pressed to the first one are lost.
Uint32 WindowFlagsFor(backend::RendererKind kind) {
    const bool openGL = kind == backend::RendererKind::OpenGL && DriverIndex("opengl") >= 0;
    return openGL ? SDL_WINDOW_OPENGL : 0;
}

// A new window or full screen with its presenter; all null when any part of it fails.
TScreen CreateScreen(int width, int height, int depth, int hertz, backend::RendererKind renderer,
                     const std::string& caption) {
    TScreen screen;
    screen.width = width;
    screen.height = height;
    auto createWindow = [&](Uint32 flags) {
        return depth > 0 ? CreateFullScreen(caption, width, height, depth, hertz, flags)
                         : CreateWindow(caption, width, height, flags);
    };
    const Uint32 flags = WindowFlagsFor(renderer);
    screen.window = createWindow(flags);
    // A video driver without OpenGL windows (SDL's dummy one) still takes a plain window.
    if (!screen.window && flags != 0) screen.window = createWindow(0);
    if (!screen.window || !CreatePresenter(screen, renderer)) {
        SDL_Log("cannot open a %d x %d display: %s", width, height, SDL_GetError());
        DestroyScreen(screen);
    }
    return screen;
}

}  // namespace

namespace sdl2 {

void CloseDisplay() { DestroyScreen(video.screen); }

SDL_Window* Window() { return video.screen.window; }

}  // namespace sdl2

namespace backend {

bool RendererAvailable(RendererKind kind) {
    int& known = video.available[static_cast<int>(kind)];
    if (known < 0) known = kind == RendererKind::Software || DriverIndex(DriverName(kind)) >= 0;
    return known == 1;
}

bool OpenDisplay(int width, int height, int depth, int hertz, int, RendererKind renderer,
                 const std::string& caption) {
    sdl2::EndWithoutScreen();
    if (!sdl2::VideoReady()) return false;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // The old display stays until the new one is there, so a failed attempt loses nothing.
    TScreen opened = CreateScreen(width, height, depth, hertz, renderer, caption);
    if (!opened.window) return false;
    sdl2::CloseDisplay();
    video.screen = opened;
    sdl2::IgnoreKeysHeldNow(video.screen.window, !video.displayOpened);
    video.displayOpened = true;
    video.pacer.Start(SDL_GetTicks(), hertz);
    return true;
}

void Present(const uint32_t* argb, int width, int height, int sync) {
    TScreen& screen = video.screen;
    if (screen.texture && width == screen.width && height == screen.height) {
        SDL_UpdateTexture(screen.texture, nullptr, argb, width * static_cast<int>(sizeof(uint32_t)));
        SDL_RenderClear(screen.renderer);
        SDL_RenderCopy(screen.renderer, screen.texture, nullptr, nullptr);
    }
    if (sync == -1) {
        uint32_t wait = video.pacer.NextWait(SDL_GetTicks());
        if (wait > 0) SDL_Delay(wait);
    }
    if (screen.renderer) SDL_RenderPresent(screen.renderer);
}

void HidePointer() { SDL_ShowCursor(SDL_DISABLE); }

}  // namespace backend
