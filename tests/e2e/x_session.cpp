// End-to-end helpers: Xvfb started and stopped by the test, programs in it, windows found by
// polling, XTest keys, XGetImage captures. Relies on Xlib, XTest and the layer's PNG writer.
#include "x_session.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/image.h"

namespace fs = std::filesystem;

namespace {

// Base polling step: window, screen and exit polls wait this long between looks, ReadDisplayNumber
// polls the pipe in steps five times as long (100 ms), and WaitForExit in steps half as long (10
// ms).
constexpr int kPollStepMs = 20;

using Clock = std::chrono::steady_clock;

// The comparison is strict, and callers check it only after a first attempt, so even a timeout of
// zero gets one look.
bool Expired(Clock::time_point start, int timeoutMs) {
    return Clock::now() - start > std::chrono::milliseconds(timeoutMs);
}

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// In a child: it ends with the test even if the test crashes, and its output goes to a file (or
// nowhere) rather than into the test's own output, which the test runner waits on.
void PrepareChild(const std::string& logPath) {
    // The kernel sends the child SIGKILL when the thread that forked it ends, so no Xvfb or game
    // outlives a crashed test run.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // O_TRUNC empties the log on each start, so a log read later holds only this run's output; an
    // empty path discards the output.
    int out = open(logPath.empty() ? "/dev/null" : logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                   0644);
    // If the file cannot be opened, the child keeps the test's own stdout and stderr.
    if (out >= 0) {
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        close(out);
    }
}

// Reads the display number that Xvfb writes once it accepts connections.
std::string ReadDisplayNumber(int fd, int timeoutMs) {
    std::string text;
    auto start = Clock::now();
    while (!Expired(start, timeoutMs)) {
        pollfd waiting{fd, POLLIN, 0};
        // A poll timeout or error just loops again, so the whole wait stays bounded by timeoutMs.
        if (poll(&waiting, 1, kPollStepMs * 5) <= 0) continue;
        char c;
        // A return of 0 means the write end is closed, so no number will come and the empty result
        // tells Start it failed.
        if (read(fd, &c, 1) != 1) break;  // the server ended
        // Xvfb writes e.g. "99\n"; this returns "99", which Start turns into the display name
        // ":99".
        if (c == '\n') return text;
        text += c;
    }
    return "";
}

// A signal is reported as 128 plus its number (SIGKILL gives 137), which is how tests tell a
// signal from a plain exit code; -1 covers any other status.
int ExitCodeOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// Ends a child: a polite signal, then a hard one if it lingers.
void EndChild(pid_t pid) {
    // kill with a pid of 0 or -1 would signal the whole process group or every process, hence the
    // guard.
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    // Up to 100 checks 10 ms apart, about a second, before SIGKILL; the final blocking waitpid
    // reaps the child so no zombie remains.
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        Pause(10);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

long WindowPid(Display* display, Window window) {
    // With only-if-exists set, an atom no client has interned yet yields None, and then no window
    // can carry the property.
    Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None) return -1;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long pid = -1;
    // Asks for exactly one 32-bit item; Xlib hands format-32 data back as an array of long, hence
    // the cast.
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success && data) {
        if (count == 1 && format == 32) pid = *reinterpret_cast<long*>(data);
        XFree(data);
    }
    return pid;
}

// Ignores the errors of windows that vanish while they are being looked at.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

// The connection is closed before the server is ended, so Xlib never sees its server vanish under
// an open display.
TXServer::~TXServer() {
    if (display_) XCloseDisplay(display_);
    EndChild(pid_);
}

// Xvfb picks a free display itself and writes its number to the pipe given by -displayfd once it
// accepts connections.
bool TXServer::Start(int width, int height) {
    int fds[2];
    if (pipe(fds) != 0) {
        why_ = "no pipe for the server's display number";
        return false;
    }
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        // An empty log path sends Xvfb's own output to /dev/null.
        PrepareChild("");
        std::string fd = std::to_string(fds[1]);
        std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
               "-nolisten", "tcp", static_cast<char*>(nullptr));
        // Reached only if execlp failed; the write end then closes with the child, and the parent
        // reads no number.
        _exit(127);
    }
    // The parent must drop its copy of the write end, or a dead Xvfb would never show as
    // end-of-file and the read would wait out the full timeout.
    close(fds[1]);
    // A failed fork (-1) skips the read and leaves the number empty.
    std::string number = pid_ > 0 ? ReadDisplayNumber(fds[0], 15000) : "";
    close(fds[0]);
    if (number.empty()) {
        why_ = "Xvfb could not be started (is it installed? scripts/setup.sh installs it)";
        EndChild(pid_);
        pid_ = -1;
        return false;
    }
    name_ = ":" + number;
    display_ = XOpenDisplay(name_.c_str());
    // The server keeps running on these failures; the destructor ends it and closes any open
    // connection.
    if (!display_) {
        why_ = "Xvfb started on " + name_ + " but accepts no connection";
        return false;
    }
    int event, error, major, minor;
    if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) {
        why_ = "the X server has no XTest extension";
        return false;
    }
    // Set before any window lookups, so errors from windows that vanish mid-query are swallowed
    // rather than ending the test process.
    XSetErrorHandler(IgnoreXErrors);
    // Windows being mapped are counted from here on (TopLevelWindowsMapped).
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    return true;
}

// XSync first so every map the server has done is queued; only substructure events are drained,
// and mapped_ accumulates across calls, counting every MapNotify of a root child since Start.
int TXServer::TopLevelWindowsMapped() {
    XSync(display_, False);
    XEvent event;
    while (XCheckMaskEvent(display_, SubstructureNotifyMask, &event))
        mapped_ += event.type == MapNotify;
    return mapped_;
}

// Rescans the root's children every 20 ms, at least once; passing the old window as other lets a
// caller wait for its replacement.
std::optional<TWindowInfo> TXServer::WaitForWindow(pid_t pid, int timeoutMs, XWindowId other) {
    auto start = Clock::now();
    do {
        Window root = DefaultRootWindow(display_), parent, *children = nullptr;
        unsigned int count = 0;
        std::optional<TWindowInfo> found;
        if (XQueryTree(display_, root, &root, &parent, &children, &count)) {
            // Stacking order runs bottom to top: the last match is the topmost.
            for (unsigned int i = 0; i < count; ++i) {
                XWindowAttributes attributes;
                // Matching is by the _NET_WM_PID property, so a window that never sets it is never
                // found.
                if (children[i] == other || WindowPid(display_, children[i]) != pid) continue;
                if (!XGetWindowAttributes(display_, children[i], &attributes)) continue;
                if (attributes.map_state != IsViewable) continue;
                found = TWindowInfo{children[i], attributes.x, attributes.y, attributes.width,
                                    attributes.height};
            }
            // The child list is freed on every pass, since each pass queries a fresh one.
            if (children) XFree(children);
        }
        if (found) return found;
        Pause(kPollStepMs);
    } while (!Expired(start, timeoutMs));
    return std::nullopt;
}

bool TXServer::WindowExists(XWindowId window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display_, window, &attributes) != 0;
}

// Prefers the UTF-8 _NET_WM_NAME, read up to 1024 longs (4096 bytes); falls back to the legacy
// WM_NAME when that is missing or empty.
std::string TXServer::Caption(XWindowId window) {
    Atom nameAtom = XInternAtom(display_, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string caption;
    if (XGetWindowProperty(display_, window, nameAtom, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) == Success && data) {
        // For 8-bit data count is the byte count, so the caption is taken without relying on a
        // terminator.
        caption.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    if (caption.empty()) {
        char* name = nullptr;
        if (XFetchName(display_, window, &name) && name) {
            caption = name;
            XFree(name);
        }
    }
    return caption;
}

void TXServer::Focus(XWindowId window) {
    // XSync makes sure the focus has changed before the next faked key is sent.
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);
}

void TXServer::Key(const std::string& keysym, bool down) {
    KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysym.c_str()));
    // XSync makes sure the server has handled the event before the caller's pauses begin.
    XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
    XSync(display_, False);
}

void TXServer::Tap(const std::string& keysym) {
    Key(keysym, true);
    // The game polls its keys once a frame; a press and release in between still counts, but a
    // short hold is what a finger gives.
    Pause(30);
    Key(keysym, false);
}

// Reads the window's rectangle off the root; a failed XGetImage gives a shot with no pixels, which
// PollScreen and SaveShot treat as no capture.
TShot TXServer::Capture(const TWindowInfo& window) {
    TShot shot;
    // The root window holds what is on the screen, whatever renderer drew the program's window.
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), window.x, window.y,
                              window.width, window.height, AllPlanes, ZPixmap);
    if (!image) return shot;
    shot.width = window.width;
    shot.height = window.height;
    shot.pixels.resize(static_cast<size_t>(shot.width) * shot.height);
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            shot.pixels[static_cast<size_t>(y) * shot.width + x] =
                0xFF000000u | (static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu);
    XDestroyImage(image);
    return shot;
}

// Sends the WM_PROTOCOLS / WM_DELETE_WINDOW client message that a window's close button produces.
void TXServer::RequestClose(XWindowId window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &event);
    XSync(display_, False);
}

// Repeat must be switched on for the delay and interval (both in milliseconds) to have any effect.
void TXServer::SetKeyRepeat(int delayMs, int intervalMs) {
    XAutoRepeatOn(display_);
    XkbSetAutoRepeatRate(display_, XkbUseCoreKbd, static_cast<unsigned>(delayMs),
                         static_cast<unsigned>(intervalMs));
    XSync(display_, False);
}

// One scan, no waiting; rfind(prefix, 0) == 0 is a prefix test, so an empty prefix matches every
// viewable top-level window.
std::vector<TWindowInfo> TXServer::WindowsCaptioned(const std::string& prefix) {
    std::vector<TWindowInfo> found;
    Window root = DefaultRootWindow(display_), parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_, root, &root, &parent, &children, &count)) return found;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display_, children[i], &attributes)) continue;
        if (attributes.map_state != IsViewable) continue;
        if (Caption(children[i]).rfind(prefix, 0) != 0) continue;
        found.push_back(TWindowInfo{children[i], attributes.x, attributes.y, attributes.width,
                                    attributes.height});
    }
    if (children) XFree(children);
    return found;
}

long TXServer::WindowOwner(XWindowId window) { return WindowPid(display_, window); }

XWindowId TXServer::FocusedWindow() {
    Window focus = 0;
    int revertTo = 0;
    XGetInputFocus(display_, &focus, &revertTo);
    return focus;
}

// While grabbed, only this connection's requests are served and other clients stall; it must be
// paired with UngrabServer.
void TXServer::GrabServer() {
    XGrabServer(display_);
    XSync(display_, False);
}

void TXServer::UngrabServer() {
    XUngrabServer(display_);
    XSync(display_, False);
}

void TXServer::MovePointer(int x, int y) {
    XTestFakeMotionEvent(display_, 0, x, y, CurrentTime);
    XSync(display_, False);
}

// Invisible means every cursor pixel has a zero alpha byte; a cursor with no pixels counts as
// invisible, a failed query as visible.
bool TXServer::PointerInvisible() {
    XFixesCursorImage* image = XFixesGetCursorImage(display_);
    if (!image) return false;
    bool invisible = true;
    for (int i = 0; i < image->width * image->height; ++i)
        invisible = invisible && (image->pixels[i] >> 24) == 0;
    XFree(image);
    return invisible;
}

// Nulling display_ and pid_ afterwards keeps the destructor from closing or ending them a second
// time.
void TXServer::Kill() {
    // A connection to a server that has gone would end this process through Xlib's handler.
    if (display_) XCloseDisplay(display_);
    display_ = nullptr;
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
}

// A set exit code means WaitForExit has already reaped the child, so only a still-running program
// is killed here.
TProgram::~TProgram() {
    if (pid_ > 0 && !exitCode_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

// Each environment entry is "NAME" to unset or "NAME=value" to set; they are applied after
// DISPLAY, so an entry can override it; on exec failure the child ends with 127.
bool TProgram::Start(const std::string& path, const std::string& display,
                     const std::string& logPath, const std::vector<std::string>& environment) {
    pid_ = fork();
    if (pid_ == 0) {
        PrepareChild(logPath);
        if (display.empty()) unsetenv("DISPLAY");
        else setenv("DISPLAY", display.c_str(), 1);
        for (const std::string& change : environment) {
            size_t equals = change.find('=');
            if (equals == std::string::npos) unsetenv(change.c_str());
            else setenv(change.substr(0, equals).c_str(), change.substr(equals + 1).c_str(), 1);
        }
        execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid_ > 0;
}

// The code is cached because a reaped child cannot be waited for again; repeated calls return it
// at once.
std::optional<int> TProgram::WaitForExit(int timeoutMs) {
    if (exitCode_) return exitCode_;
    auto start = Clock::now();
    do {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            exitCode_ = ExitCodeOf(status);
            return exitCode_;
        }
        Pause(kPollStepMs / 2);
    } while (!Expired(start, timeoutMs));
    return std::nullopt;
}

// Attaches gdb in batch mode without init files, stderr merged and stdin closed so it never waits
// for input; it counts as failed only when it exits nonzero and printed no thread.
std::string ThreadStacks(pid_t pid) {
    const std::string command = "gdb -p " + std::to_string(pid) +
                                " -batch -nx -ex 'thread apply all bt' 2>&1 < /dev/null";
    FILE* gdb = popen(command.c_str(), "r");
    if (!gdb) return "no stacks: gdb could not be started";
    std::string stacks;
    char buffer[4096];
    for (size_t read; (read = fread(buffer, 1, sizeof buffer, gdb)) > 0;) stacks.append(buffer, read);
    int status = pclose(gdb);
    if (status != 0 && stacks.find("Thread") == std::string::npos)
        return "no stacks: gdb could not read them (is gdb installed?)\n" + stacks;
    return stacks;
}

// last always holds the latest capture, even when the condition never held, so callers can save it
// as evidence; empty captures never satisfy the condition.
bool PollScreen(TXServer& server, const TWindowInfo& window, int timeoutMs,
                const std::function<bool(const TShot&)>& holds, TShot& last) {
    auto start = Clock::now();
    do {
        last = server.Capture(window);
        if (!last.pixels.empty() && holds(last)) return true;
        Pause(kPollStepMs);
    } while (!Expired(start, timeoutMs));
    return false;
}

// Returns either the PNG path or a message in its place, so callers can append the result to a
// failure message either way.
std::string SaveShot(const TShot& shot, const std::string& name) {
    fs::create_directories(ARCADE_E2E_SHOTS_DIR);
    std::string path = std::string(ARCADE_E2E_SHOTS_DIR) + "/" + name + ".png";
    if (shot.pixels.empty() || !SavePng(path, shot.width, shot.height, shot.pixels.data(), false))
        return "(no capture could be saved for " + name + ")";
    return path;
}

// The folder is wiped first so each test starts from a fresh copy of the binary and its data
// directory, isolated from other tests' files.
std::string StageProgram(const std::string& program, const std::string& folderName) {
    fs::path folder = fs::path(ARCADE_E2E_WORK_DIR) / folderName;
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::path source = fs::path(ARCADE_BIN_DIR) / program;
    fs::copy_file(source, folder / program);
    if (fs::exists(fs::path(ARCADE_BIN_DIR) / "data"))
        fs::copy(fs::path(ARCADE_BIN_DIR) / "data", folder / "data", fs::copy_options::recursive);
    return (folder / program).string();
}
