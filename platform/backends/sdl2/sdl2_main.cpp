// Start-up and ending of a program on SDL2: working directory, caption, default renderer, exit.
// Relies on SDL2; the video subsystem starts here, audio at the first sound.
#include <signal.h>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdio>
#include <string>

#include "backend.h"
#include "layer_reset.h"
#include "platform/display.h"
#include "sdl2_internal.h"

namespace {

bool videoReady = false;
// Why no window could be shown on a screen, when SDL fell back on a driver that shows nothing
// without being asked; empty when a screen is there (or the user chose such a driver).
std::string screenMissing;
std::string programName;

// The program's file name: what follows the last slash of argv[0].
std::string ProgramNameOf(int argc, char** argv) {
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

// Whether SDL_VIDEODRIVER (a name or a comma-separated list) names that driver.
bool DriverAsked(const char* driver) {
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (!asked || !driver) return false;
    std::string list = std::string(asked) + ",";
    for (size_t start = 0, comma; (comma = list.find(',', start)) != std::string::npos;
         start = comma + 1)
        if (SDL_strcasecmp(list.substr(start, comma - start).c_str(), driver) == 0) return true;
    return false;
}

// What keeps a window from a screen, as the environment tells it.
std::string MissingScreen() {
    const char* display = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    if (display && *display)
        return std::string("DISPLAY=") + display + " names no X server that answers";
    if (wayland && *wayland)
        return std::string("WAYLAND_DISPLAY=") + wayland + " names no compositor that answers";
    return "DISPLAY and WAYLAND_DISPLAY are unset";
}

// Where the user named no driver, SDL is offered only those that show a window: it would fall
// back on one that shows nothing. Wayland is left out where no compositor can be reached, since
// its library then complains on standard error. The hint takes a list from SDL 2.0.22 on, the
// least version the build accepts.
void OfferVisibleDriversOnly() {
    if (SDL_getenv("SDL_VIDEODRIVER")) return;
    const char* waylandDisplay = SDL_getenv("WAYLAND_DISPLAY");
    bool waylandReachable =
        SDL_getenv("XDG_RUNTIME_DIR") || (waylandDisplay && *waylandDisplay == '/');
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        std::string name = SDL_GetVideoDriver(i);
        if (name == "dummy" || name == "offscreen" || (name == "wayland" && !waylandReachable))
            continue;
        drivers += (drivers.empty() ? "" : ",") + name;
    }
    if (!drivers.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

// Starts video; without a screen (and unasked) the reason is kept for the first OpenDisplay.
void StartVideo() {
    OfferVisibleDriversOnly();
    videoReady = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) == 0;
    if (videoReady) {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!DesktopAvailable() && !DriverAsked(driver)) screenMissing = MissingScreen();
        if (driver && std::string(driver) == "x11") sdl2::EndOnLostX11Server();
        return;
    }
    if (!SDL_getenv("SDL_VIDEODRIVER")) screenMissing = MissingScreen();
    else SDL_Log("no video: %s", SDL_GetError());
    SDL_InitSubSystem(SDL_INIT_TIMER);
}

// What std::exit does that an ending program still needs: its output flushed, and in a sanitizer
// build the leak check. _exit itself, not _Exit: ThreadSanitizer's final report hooks into it.
[[noreturn]] void EndProcess(int code) {
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
    _exit(code);
}

}  // namespace

namespace sdl2 {

bool VideoReady() { return videoReady && screenMissing.empty(); }

const std::string& ProgramName() { return programName; }

void EndWithoutScreen() {
    if (screenMissing.empty()) return;
    std::fprintf(stderr,
                 "%s: no screen to show a window on (%s): set DISPLAY or WAYLAND_DISPLAY to a "
                 "running desktop, or SDL_VIDEODRIVER=dummy to run without one\n",
                 programName.c_str(), screenMissing.c_str());
    backend::Exit(1);
}

}  // namespace sdl2

namespace backend {

// SDL's audio subsystem is left to the process's end: quitting it waits for the thread on which
// the sound library lists its devices now and then, which on a busy machine takes seconds, and
// would wait for good if the listing got stuck. The device itself is closed, so no mixing runs
// while the program ends; the thread stops with the process, which ends without running the
// libraries' destructors (std::exit would) while that thread may still be inside one of them.
void Exit(int code) {
    sdl2::CloseAudio();
    // Quitting video tears down the event queue, into which the timer thread may be posting a
    // ticker's wake-up meanwhile: the timer thread is stopped first.
    SDL_QuitSubSystem(SDL_INIT_TIMER);
    sdl2::CloseDisplay();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    EndProcess(code);
}

void ShowError(const std::string& message) {
    if (!sdl2::VideoReady() || !DesktopAvailable()) return;
    std::string title = WindowCaption().empty() ? "Error" : WindowCaption();
    // A full-screen display would hide the box, and the game's window is of no more use.
    sdl2::CloseDisplay();
    // The layer's own window rather than SDL's box: that needs fonts that many X servers lack,
    // and it can't wrap its text to fit a small screen.
    sdl2::ShowMessageWindow(title, message);
}

}  // namespace backend

int PlatformMain(int argc, char** argv, void (*gameMain)()) {
    EnterProgramDirectory();
    programName = ProgramNameOf(argc, argv);
    SetWindowCaption(programName);
    // Ctrl+C and kill end the program as usual; SDL would turn them into a close click, which
    // quorple ignores.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A write into the X server's connection once the server has died would end the program by
    // SIGPIPE before Xlib could tell it the connection was lost; ignored, the write fails and
    // the lost-server handler ends the program with its one line.
    signal(SIGPIPE, SIG_IGN);
    StartVideo();
    ChooseDefaultRenderer();
    gameMain();
    backend::Exit(0);
}

