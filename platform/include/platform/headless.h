// Test control of the headless backend: no window, no audio device, a virtual clock, scripted keys.
// Only tests and benchmarks include this; games never do.
//
// Glossary
//   virtual clock  MillisecondClock of the headless backend; blocking calls advance it instead of
//                  sleeping: PresentFrame(-1) to the next 1/60 s deadline, TTimer::Wait to the next
//                  tick, WaitAnyKey by 1 ms per poll
//   hook           a test function called at every blocking point; it reads the back buffer,
//                  queues keys, or ends the run with HeadlessStop
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TRenderer;

enum class HeadlessPoint {
    Present,     // after every PresentFrame (the frame is in the back buffer)
    WaitAnyKey,  // inside WaitAnyKey, each time it finds no press
    TickerWait,  // inside TTimer::Wait, before the clock advances
};
using HeadlessHook = std::function<void(HeadlessPoint)>;

// What a run left behind.
struct HeadlessDisplayOpen {
    int width, height, depth, hertz, flags;
    std::string renderer;  // RendererName of the renderer in force
    std::string caption;
};

// Resets the whole platform to its state at start-up, so a test sees nothing of the one before:
// - no display (sizes 0, a 0 × 0 back buffer), the drawing state and the empty caption of a fresh
//   program, drawing on its fast paths;
// - all three renderers available and Direct3D 9 the default, and displays opening;
// - keys up and no presses, no key events queued, no close click pending;
// - no sound playing and the audio device not yet tried;
// - the random generator at its fixed state, the virtual clock at startMs, pacing at 60 Hz;
// - the display, present and sound logs empty, no pointer hidden, no last error, no hook;
// - no load fault noted, no record type registered, no present observer.
void HeadlessReset(uint32_t startMs = 0);
// Which renderers exist (tests of the renderer choice); call after HeadlessReset.
void HeadlessSetRenderers(bool d3d7, bool d3d9, bool opengl);
void HeadlessSetHook(HeadlessHook hook);
// While on, the backend fails every OpenDisplay, as on a machine without a display; the reset
// turns it off.
void HeadlessFailDisplayOpens(bool fail);

// Runs a game's main routine until ExitProgram, FatalError or HeadlessStop; returns the exit code
// (0, 1, or HeadlessStop's code).
int HeadlessRun(void (*gameMain)());
// From a hook: ends the run (unwinds the game's main routine).
[[noreturn]] void HeadlessStop(int exitCode = 0);
// The message of the last FatalError.
const std::string& HeadlessLastError();

// Key events, queued and handled at the next key call like window events.
void HeadlessKeyDown(int code);
void HeadlessKeyUp(int code);
void HeadlessTapKey(int code);  // down then up
void HeadlessClickClose();

// The virtual clock.
uint32_t HeadlessClock();
void HeadlessAdvanceClock(uint32_t ms);

// Logs.
const std::vector<HeadlessDisplayOpen>& HeadlessDisplayLog();
int HeadlessPresentCount();
bool HeadlessPointerHidden();
// Paths of the sounds started, in order.
const std::vector<std::string>& HeadlessSoundLog();
