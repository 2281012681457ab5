// The headless backend: no window or audio device, scripted keys, a virtual clock and logs.
// Relies on the layer's own modules; blocking calls advance the clock instead of sleeping.
#include "platform/headless.h"

#include <cstdio>
#include <cstdlib>
#include <deque>

#include "backend.h"
#include "data_file.h"
#include "draw_internal.h"
#include "framebuffer.h"
#include "input_state.h"
#include "layer_reset.h"
#include "pacer.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/observe.h"
#include "random_state.h"

namespace {

// A WaitAnyKey that sees no key for this long of virtual time ends the run: a broken test would
// otherwise poll forever.
constexpr uint32_t kWaitAnyKeyLimitMs = 10 * 60 * 1000;

// Thrown to unwind the game's main routine; only HeadlessRun catches it.
struct THeadlessExit {
    // The exit code given to Exit or HeadlessStop, which HeadlessRun returns.
    int code;
};

// Scripted window events, queued by the Headless* calls and replayed in order by PumpEvents; a
// Close carries code 0.
enum class EventKind { KeyDown, KeyUp, Close };
struct TEvent {
    EventKind kind;
    int code;
};

// One shared state serves the backend calls and the test controls. HeadlessReset restores every
// field except running and hook. Only HeadlessRun sets running, and the hook is swapped for an
// empty one.
struct THeadlessState {
    uint32_t clockMs = 0;
    bool renderers[3] = {true, true, true};  // Direct3D 7, Direct3D 9, OpenGL
    std::deque<TEvent> events;
    HeadlessHook hook;
    std::vector<HeadlessDisplayOpen> displayLog;
    std::vector<std::string> soundLog;
    std::string lastError;
    int presentCount = 0;
    bool pointerHidden = false;
    bool failDisplayOpens = false;
    bool running = false;
    // Virtual milliseconds spent in WaitForEvents since the last key press or present. Both of
    // those reset it to 0.
    uint32_t idleWaitMs = 0;
    // Paces presents that wait for sync. HeadlessReset starts it at 60 Hz, and each successful
    // OpenDisplay restarts it at that display's rate.
    TPacer pacer;
};
THeadlessState state;

// An empty hook is skipped, so tests that set none see no callbacks.
void CallHook(HeadlessPoint point) {
    if (state.hook) state.hook(point);
}

// Outside HeadlessRun nothing would catch the throw, so the run aborts with a message instead.
[[noreturn]] void Unwind(int code) {
    if (!state.running) {
        std::fprintf(stderr, "headless: the program ended (code %d) outside HeadlessRun\n", code);
        std::abort();
    }
    throw THeadlessExit{code};
}

// The virtual ticker: tick k falls at start + k × period.
class THeadlessTicker : public TTimer {
public:
    explicit THeadlessTicker(int periodMs) : startMs_(state.clockMs), periodMs_(periodMs) {}

    // A due tick is reported without moving the clock; when none is due, the clock jumps to the
    // next tick instead of sleeping. Example with start 100 and period 20: at clock 100, due is 0
    // and not past lastTick 0, so lastTick becomes 1, the clock becomes 120 and Wait returns 1. If
    // the game then advances the clock to 185, due is 4, so Wait returns 3 and the clock stays.
    int Wait() override {
        CallHook(HeadlessPoint::TickerWait);
        backend::PumpEvents();
        uint32_t due = (state.clockMs - startMs_) / periodMs_;
        if (due > lastTick_) {
            int passed = static_cast<int>(due - lastTick_);
            lastTick_ = due;
            return passed;
        }
        ++lastTick_;
        state.clockMs = startMs_ + lastTick_ * static_cast<uint32_t>(periodMs_);
        return 1;
    }

    int PeriodMs() const override { return periodMs_; }

private:
    uint32_t startMs_;
    int periodMs_;
    uint32_t lastTick_ = 0;
};

}  // namespace

namespace backend {

// The software renderer is always offered; the others follow HeadlessSetRenderers.
bool RendererAvailable(RendererKind kind) {
    switch (kind) {
    case RendererKind::Direct3D7: return state.renderers[0];
    case RendererKind::Direct3D9: return state.renderers[1];
    case RendererKind::OpenGL: return state.renderers[2];
    case RendererKind::Software: return true;
    }
    return false;
}

bool OpenDisplay(int width, int height, int depth, int hertz, int flags, RendererKind,
                 const std::string& caption) {
    // As on a real desktop, a refused open leaves the display before it open, at its own pace.
    if (state.failDisplayOpens) return false;
    // The log names the renderer currently chosen, not the kind passed in.
    state.displayLog.push_back(
        {width, height, depth, hertz, flags, RendererName(CurrentRenderer()), caption});
    state.pacer.Start(state.clockMs, hertz);
    return true;
}

// Only sync -1 advances the virtual clock, by the pacer's wait; other values present at once.
void Present(const uint32_t*, int, int, int sync) {
    if (sync == -1) state.clockMs += state.pacer.NextWait(state.clockMs);
    ++state.presentCount;
    state.idleWaitMs = 0;
    CallHook(HeadlessPoint::Present);
}

void HidePointer() { state.pointerHidden = true; }

// Drains the whole queue. Only a key press resets the idle count, and it is never marked as a
// repeat.
void PumpEvents() {
    while (!state.events.empty()) {
        TEvent event = state.events.front();
        state.events.pop_front();
        switch (event.kind) {
        case EventKind::KeyDown:
            InputKeyDown(event.code, false);
            state.idleWaitMs = 0;
            break;
        case EventKind::KeyUp: InputKeyUp(event.code); break;
        case EventKind::Close: InputCloseClicked(); break;
        }
    }
}

// Each call costs one virtual millisecond, so 600000 calls without a key press or present end the
// run.
void WaitForEvents() {
    if (state.idleWaitMs >= kWaitAnyKeyLimitMs)
        FatalError("headless: WaitAnyKey saw no key in 10 minutes of virtual time");
    CallHook(HeadlessPoint::WaitAnyKey);
    ++state.clockMs;
    ++state.idleWaitMs;
}

uint32_t NowMs() { return state.clockMs; }

std::shared_ptr<TTimer> CreateTicker(int periodMs) {
    // A non-positive period yields no ticker, which also keeps Wait from dividing by zero.
    if (periodMs <= 0) return nullptr;
    return std::make_shared<THeadlessTicker>(periodMs);
}

// No audio device exists, so the mixer stays silent; the sound log records started paths instead.
bool OpenAudio(int) { return false; }
void LockAudio() {}
void UnlockAudio() {}
void SoundStarted(const std::string& path) { state.soundLog.push_back(path); }

void Exit(int code) { Unwind(code); }

void ShowError(const std::string& message) { state.lastError = message; }

}  // namespace backend

// Restores the layer's modules to their start as well as this backend. Renderers are re-enabled
// last so the default renderer is chosen again.
void HeadlessReset(uint32_t startMs) {
    HeadlessHook noHook;
    state.hook.swap(noHook);
    state.clockMs = startMs;
    state.events.clear();
    state.displayLog.clear();
    state.soundLog.clear();
    state.lastError.clear();
    state.presentCount = 0;
    state.pointerHidden = false;
    state.failDisplayOpens = false;
    state.idleWaitMs = 0;
    state.pacer.Start(startMs, 60);
    ResetRandom();
    ResetBackBuffer(0, 0);
    ForceGeneralMapping(false);
    ResetDisplayState();
    ResetSound();
    InputReset();
    TerminateRequested();  // forgets a close click still pending
    ClearLoadFault();
    ResetRecordTypes();
    SetPresentObserver(nullptr);
    HeadlessSetRenderers(true, true, true);
}

void HeadlessSetRenderers(bool d3d7, bool d3d9, bool opengl) {
    state.renderers[0] = d3d7;
    state.renderers[1] = d3d9;
    state.renderers[2] = opengl;
    ChooseDefaultRenderer();
}

void HeadlessSetHook(HeadlessHook hook) { state.hook = std::move(hook); }

void HeadlessFailDisplayOpens(bool fail) { state.failDisplayOpens = fail; }

// Returns 0 when gameMain returns, or the code of an Exit or HeadlessStop. Any other exception
// clears running and is rethrown.
int HeadlessRun(void (*gameMain)()) {
    state.running = true;
    int code = 0;
    try {
        gameMain();
    } catch (const THeadlessExit& exit) {
        code = exit.code;
    } catch (...) {
        state.running = false;
        throw;
    }
    state.running = false;
    return code;
}

// Lets a hook end gameMain from inside its own call stack.
void HeadlessStop(int exitCode) { Unwind(exitCode); }

const std::string& HeadlessLastError() { return state.lastError; }

void HeadlessKeyDown(int code) { state.events.push_back({EventKind::KeyDown, code}); }
void HeadlessKeyUp(int code) { state.events.push_back({EventKind::KeyUp, code}); }
// Both events are queued, so a single pump delivers the press and then the release.
void HeadlessTapKey(int code) {
    HeadlessKeyDown(code);
    HeadlessKeyUp(code);
}
void HeadlessClickClose() { state.events.push_back({EventKind::Close, 0}); }

uint32_t HeadlessClock() { return state.clockMs; }
// Advancing past several ticker periods makes the next Wait report all of them at once.
void HeadlessAdvanceClock(uint32_t ms) { state.clockMs += ms; }

const std::vector<HeadlessDisplayOpen>& HeadlessDisplayLog() { return state.displayLog; }
int HeadlessPresentCount() { return state.presentCount; }
bool HeadlessPointerHidden() { return state.pointerHidden; }
const std::vector<std::string>& HeadlessSoundLog() { return state.soundLog; }
