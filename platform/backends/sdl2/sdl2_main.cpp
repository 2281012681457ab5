// Start-up and ending of a program on SDL2: working directory, caption, default renderer, exit.
// Relies on SDL2; the video subsystem starts here, audio at the first sound.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "backend.h"
#include "layer_reset.h"
#include "platform/display.h"
#include "sdl2_internal.h"

namespace {

bool videoReady = false;

// The program's file name: what follows the last slash of argv[0].
std::string ProgramName(int argc, char** argv) {
    if (argc < 1 || !argv[0]) return "";
    std::string path = argv[0];
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Relative data paths resolve beside the executable.
void EnterProgramDirectory() {
    char* base = SDL_GetBasePath();
    if (!base) return;
    if (chdir(base) != 0) SDL_Log("cannot enter the program's directory %s", base);
    SDL_free(base);
}

// Drivers that show nothing on a screen: a message box would fail or hang there.
bool DesktopAvailable() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    std::string name = driver;
    return name != "dummy" && name != "offscreen";
}

bool InitVideo() {
    sdl2::TSystemLibraryScope systemLibraries;
    return SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) == 0;
}

}  // namespace

namespace sdl2 {

bool VideoReady() { return videoReady; }

}  // namespace sdl2

namespace backend {

void Exit(int code) {
    sdl2::CloseAudio();
    sdl2::CloseDisplay();
    SDL_Quit();
    std::exit(code);
}

void ShowError(const std::string& message) {
    if (!videoReady || !DesktopAvailable()) return;
    std::string title = WindowCaption().empty() ? "Error" : WindowCaption();
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), sdl2::Window());
}

}  // namespace backend

int PlatformMain(int argc, char** argv, void (*gameMain)()) {
    EnterProgramDirectory();
    SetWindowCaption(ProgramName(argc, argv));
    // Ctrl+C and kill end the program as usual; SDL would turn them into a close click, which
    // quorple ignores.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    videoReady = InitVideo();
    if (!videoReady) {
        SDL_Log("no video: %s", SDL_GetError());
        SDL_InitSubSystem(SDL_INIT_TIMER);
    }
    ChooseDefaultRenderer();
    gameMain();
    backend::Exit(0);
}

