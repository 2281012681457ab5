// What the backend asks of the X server behind SDL: ending on a lost connection, the physical key
// state. Relies on Xlib, the same library SDL's X11 driver loads; without it every call is a no-op.
#include <SDL_syswm.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "sdl2_internal.h"

#if defined(ARCADE_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#define ARCADE_X11 1
#else
#define ARCADE_X11 0
#endif

namespace {

#if ARCADE_X11
// Set by the first thread that finds the server gone (the GL driver's may find it too).
std::atomic_flag serverLost = ATOMIC_FLAG_INIT;

// Xlib's own handler calls exit(), which runs static destructors while SDL's timer and audio
// threads still use what they free; a lost server ends the program here at once instead. Any
// later thread waits for that end: returning would let Xlib call exit().
int EndOnLostServer(Display*) {
    if (serverLost.test_and_set())
        for (;;) pause();
    std::string line = sdl2::ProgramName() + ": the connection to the X server was lost\n";
    ssize_t written = write(STDERR_FILENO, line.data(), line.size());
    (void)written;
    _exit(1);
}

// X's bit vector of keys down, one bit per keycode.
void KeysOfBits(const char* bits, sdl2::TX11Keys& down) {
    for (int code = 0; code < sdl2::kX11KeycodeCount; ++code)
        down[code] = (bits[code / 8] >> (code % 8)) & 1;
}

Display* XDisplayOf(SDL_Window* window, SDL_SysWMinfo& info) {
    if (!window) return nullptr;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    return info.info.x11.display;
}
#endif

}  // namespace

namespace sdl2 {

void EndOnLostX11Server() {
#if ARCADE_X11
    XSetIOErrorHandler(EndOnLostServer);
#endif
}

bool X11KeysDown(SDL_Window* window, TX11Keys& down, unsigned long& readSerial,
                 unsigned long& xWindow) {
    down.fill(false);
    readSerial = 0;
    xWindow = 0;
#if ARCADE_X11
    SDL_SysWMinfo info;
    Display* display = XDisplayOf(window, info);
    if (!display) return false;
    xWindow = info.info.x11.window;
    char keys[32];
    readSerial = NextRequest(display);
    XQueryKeymap(display, keys);
    KeysOfBits(keys, down);
    return true;
#else
    (void)window;
    return false;
#endif
}

int X11KeyEvent(const SDL_Event& event, bool& pressed, unsigned long& time,
                unsigned long& xWindow) {
#if ARCADE_X11
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg ||
        event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return -1;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type != KeyPress && x.type != KeyRelease) return -1;
    pressed = x.type == KeyPress;
    time = x.xkey.time;
    xWindow = x.xkey.window;
    return static_cast<int>(x.xkey.keycode);
#else
    (void)event;
    (void)pressed;
    (void)time;
    (void)xWindow;
    return -1;
#endif
}

bool X11KeysDownAtFocus(const SDL_Event& event, TX11Keys& down, unsigned long& serial) {
#if ARCADE_X11
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg ||
        event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type != KeymapNotify) return false;
    KeysOfBits(x.xkeymap.key_vector, down);
    serial = x.xkeymap.serial;
    return true;
#else
    (void)event;
    (void)down;
    (void)serial;
    return false;
#endif
}

}  // namespace sdl2
