// End-to-end helpers: a private Xvfb, a real program in it, its window, XTest key presses and the
// screen read back. Relies on Xlib and XTest.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;
using XDisplay = _XDisplay;
using XWindowId = unsigned long;

// A picture read from the screen, row-major 0xFFRRGGBB.
struct TShot {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A window's place on the screen and its state.
struct TWindowInfo {
    XWindowId id = 0;
    int x = 0, y = 0, width = 0, height = 0;
};

// An Xvfb server of its own on a display number that the server picks as free, stopped with the
// object. Start() answers false, with Why() telling the reason, when none can be started.
class TXServer {
public:
    TXServer() = default;
    TXServer(const TXServer&) = delete;
    TXServer& operator=(const TXServer&) = delete;
    ~TXServer();

    bool Start(int width, int height);
    const std::string& Why() const { return why_; }
    const std::string& DisplayName() const { return name_; }
    XDisplay* Connection() const { return display_; }

    // The topmost mapped top-level window of that process, polled for until timeoutMs.
    std::optional<TWindowInfo> WaitForWindow(pid_t pid, int timeoutMs, XWindowId other = 0);
    // Whether the window still exists.
    bool WindowExists(XWindowId window);
    // The window's caption (_NET_WM_NAME, else WM_NAME).
    std::string Caption(XWindowId window);
    // Gives the window the keyboard focus (no window manager does it here).
    void Focus(XWindowId window);
    // A real key press or release of the key with that X keysym name ("Escape", "5", "Right").
    void Key(const std::string& keysym, bool down);
    void Tap(const std::string& keysym);
    // What the window shows now, read from the screen.
    TShot Capture(const TWindowInfo& window);
    // The window manager's close request (WM_DELETE_WINDOW), as a click on the close box sends it.
    void RequestClose(XWindowId window);
    // The system's key repeat: first repeat after delayMs, then one every intervalMs.
    void SetKeyRepeat(int delayMs, int intervalMs);
    // How many times a top-level window was mapped since the server started, by anyone.
    int TopLevelWindowsMapped();
    // The mapped top-level windows whose caption starts with `prefix`, whoever made them.
    std::vector<TWindowInfo> WindowsCaptioned(const std::string& prefix);
    // The process that made the window (_NET_WM_PID), -1 when it doesn't say.
    long WindowOwner(XWindowId window);
    // The window that has the keyboard focus now (0 for none, 1 for whatever the pointer is in).
    XWindowId FocusedWindow();
    // Holds back every other client's requests until the grab ends, so that a program stands
    // still at a known point of its work while the test acts (its keys still reach it).
    void GrabServer();
    void UngrabServer();
    // Moves the real pointer to that point of the screen.
    void MovePointer(int x, int y);
    // Whether the pointer shows nothing where it is now: its cursor image is wholly transparent.
    bool PointerInvisible();
    // Ends the server at once, as a crash or a lost connection does; the test's own connection is
    // closed first.
    void Kill();

private:
    pid_t pid_ = -1;
    XDisplay* display_ = nullptr;
    std::string name_;
    std::string why_;
    int mapped_ = 0;
};

// A program started with the server's display, its output in a log file; killed with the object
// if still running.
class TProgram {
public:
    TProgram() = default;
    TProgram(const TProgram&) = delete;
    TProgram& operator=(const TProgram&) = delete;
    ~TProgram();

    // Environment changes for the program on top of DISPLAY: "NAME=value" sets, "NAME" unsets; an
    // empty display leaves DISPLAY unset.
    bool Start(const std::string& path, const std::string& display, const std::string& logPath,
               const std::vector<std::string>& environment = {});
    pid_t Pid() const { return pid_; }
    // The exit code once the program has ended, polled until timeoutMs; nothing if still running.
    // A program ended by a signal gives 128 + the signal.
    std::optional<int> WaitForExit(int timeoutMs);

private:
    pid_t pid_ = -1;
    std::optional<int> exitCode_;
};

// Every thread's stack of a running process, as gdb reads them; why not, where it can't.
std::string ThreadStacks(pid_t pid);

// Polls `holds` on fresh captures until it answers true or timeoutMs passes; the last capture is
// left in `last`.
bool PollScreen(TXServer& server, const TWindowInfo& window, int timeoutMs,
                const std::function<bool(const TShot&)>& holds, TShot& last);

// Writes the capture as a PNG under the build tree's shot folder and returns its path.
std::string SaveShot(const TShot& shot, const std::string& name);

// A fresh folder holding a copy of the program and of the data folder beside it, so that files it
// writes touch no other run. Returns the program's path in it.
std::string StageProgram(const std::string& program, const std::string& folderName);
