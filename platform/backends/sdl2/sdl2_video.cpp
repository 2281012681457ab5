// The SDL2 window, renderer and streaming texture that show the layer's back buffer.
// Relies on SDL2's render API; every picture is stretched to the output without smoothing.
#include <string>

#include "backend.h"
#include "pacer.h"
#include "sdl2_internal.h"
#include "sdl2_key_gate.h"

namespace {

struct TVideoState {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    TPacer pacer;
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
SDL_Window* CreateDesktopFullScreen(const std::string& caption) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(0, &bounds) != 0) return nullptr;
    return SDL_CreateWindow(caption.c_str(), bounds.x, bounds.y, bounds.w, bounds.h,
                            SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS);
}

// The exact full-screen mode; where it is refused the desktop's full screen, where that fails too
// a window.
SDL_Window* CreateFullScreen(const std::string& caption, int width, int height, int depth,
                             int hertz) {
    SDL_DisplayMode mode;
    if (FindExactMode(width, height, depth, hertz, mode)) {
        SDL_Window* window = CreateWindow(caption, width, height, SDL_WINDOW_HIDDEN);
        if (window) {
            if (SDL_SetWindowDisplayMode(window, &mode) == 0 &&
                SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) == 0) {
                SDL_ShowWindow(window);
                return window;
            }
            SDL_DestroyWindow(window);
        }
    }
    if (SDL_Window* window = CreateDesktopFullScreen(caption)) return window;
    return CreateWindow(caption, width, height, 0);
}

// A renderer of that driver with its streaming texture; false (nothing kept) when either fails.
bool CreateRendererAndTexture(int driverIndex, Uint32 flags, int width, int height) {
    video.renderer = SDL_CreateRenderer(video.window, driverIndex, flags);
    if (!video.renderer) return false;
    video.texture = SDL_CreateTexture(video.renderer, SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_STREAMING, width, height);
    if (video.texture) return true;
    SDL_DestroyRenderer(video.renderer);
    video.renderer = nullptr;
    return false;
}

// The chosen render driver; where it fails, the software one.
bool CreatePresenter(backend::RendererKind kind, int width, int height) {
    int index = DriverIndex(DriverName(kind));
    if (index >= 0 && CreateRendererAndTexture(index, 0, width, height)) return true;
    return CreateRendererAndTexture(DriverIndex("software"), SDL_RENDERER_SOFTWARE, width, height);
}

}  // namespace

namespace sdl2 {

void CloseDisplay() {
    if (video.texture) SDL_DestroyTexture(video.texture);
    if (video.renderer) SDL_DestroyRenderer(video.renderer);
    if (video.window) SDL_DestroyWindow(video.window);
    video.texture = nullptr;
    video.renderer = nullptr;
    video.window = nullptr;
    video.width = 0;
    video.height = 0;
}

SDL_Window* Window() { return video.window; }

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
    // Presses still queued came to the old window: handled now, the new display forgets them.
    PumpEvents();
    sdl2::CloseDisplay();
    if (!sdl2::VideoReady()) return false;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    video.window = depth > 0 ? CreateFullScreen(caption, width, height, depth, hertz)
                             : CreateWindow(caption, width, height, 0);
    if (!video.window || !CreatePresenter(renderer, width, height)) {
        SDL_Log("cannot open a %d x %d display: %s", width, height, SDL_GetError());
        sdl2::CloseDisplay();
        return false;
    }
    sdl2::IgnoreKeysHeldNow(video.window);
    video.width = width;
    video.height = height;
    video.pacer.Start(SDL_GetTicks(), hertz);
    return true;
}

void Present(const uint32_t* argb, int width, int height, int sync) {
    sdl2::TSystemLibraryScope systemLibraries;
    if (video.texture && width == video.width && height == video.height) {
        SDL_UpdateTexture(video.texture, nullptr, argb, width * static_cast<int>(sizeof(uint32_t)));
        // Stretched over what the window really covers now, whatever size was asked for.
        int outputWidth = 0, outputHeight = 0;
        if (SDL_GetRendererOutputSize(video.renderer, &outputWidth, &outputHeight) == 0) {
            SDL_Rect whole{0, 0, outputWidth, outputHeight};
            SDL_RenderSetViewport(video.renderer, &whole);
        }
        SDL_RenderClear(video.renderer);
        SDL_RenderCopy(video.renderer, video.texture, nullptr, nullptr);
    }
    if (sync == -1) {
        uint32_t wait = video.pacer.NextWait(SDL_GetTicks());
        if (wait > 0) SDL_Delay(wait);
    }
    if (video.renderer) SDL_RenderPresent(video.renderer);
}

void HidePointer() { SDL_ShowCursor(SDL_DISABLE); }

}  // namespace backend
