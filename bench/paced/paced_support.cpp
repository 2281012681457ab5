// Paced runs in child processes, measured from the present observer, and their report.
// Relies on the SDL2 backend (through PlatformMain), the present observer and Google Benchmark.
#include "paced_support.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "input_state.h"
#include "platform/observe.h"
#include "platform/platform.h"

namespace {

// What the child sends its parent: plain numbers only.
struct TChildReport {
    // Counts intervals, not presents: the first measured present only starts the clock, so 601
    // measured presents give 600 frames.
    int frames;
    // Sums of the intervals and of their squares let the parent work out mean and spread without
    // keeping every interval.
    double seconds, sumMs, sumSquaresMs, longestMs, cpuSeconds;
    // Filled by snprintf, so a longer name is cut to 15 characters and still ends in a terminator.
    char renderer[16];  // the layer's name of the renderer that presented
};

// The child's measurement, set before PlatformMain runs and read by the observer.
struct TChildMeasure {
    // Write end of the pipe; the whole report goes through it in one write.
    int reportFd = -1;
    TReadyTest ready = nullptr;
    // Counts every present from the start, also those before the program is ready, and is what the
    // ready test receives.
    int presents = 0;
    bool measuring = false;
    std::chrono::steady_clock::time_point start, previous;
    double cpuStart = 0;
    TChildReport report{};
};
// A single global, because the observer is a plain function with no context to carry this state.
TChildMeasure child;

// CPU time of the whole process, all its threads, so work off the main thread is counted too.
double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// _exit ends the child at once, without running the platform's teardown or atexit handlers; exit
// status 0 only when the whole report was written.
void Finish(std::chrono::steady_clock::time_point now) {
    child.report.seconds = Milliseconds(now - child.start) / 1000.0;
    child.report.cpuSeconds = ProcessCpuSeconds() - child.cpuStart;
    ssize_t written = write(child.reportFd, &child.report, sizeof child.report);
    _exit(written == static_cast<ssize_t>(sizeof child.report) ? 0 : 1);
}

// Every present: first the way to the measured state, then the intervals until time is up.
void ObservePresent(uint32_t) {
    auto now = std::chrono::steady_clock::now();
    ++child.presents;
    if (!child.measuring) {
        // Presents until the test answers true are only the way in and are not timed.
        if (!child.ready(child.presents)) return;
        child.measuring = true;
        std::snprintf(child.report.renderer, sizeof child.report.renderer, "%s",
                      RendererName(CurrentRenderer()).c_str());
        // This present only marks the start; no interval ends here.
        child.start = child.previous = now;
        child.cpuStart = ProcessCpuSeconds();
        return;
    }
    double interval = Milliseconds(now - child.previous);
    child.previous = now;
    child.report.frames += 1;
    child.report.sumMs += interval;
    child.report.sumSquaresMs += interval * interval;
    if (interval > child.report.longestMs) child.report.longestMs = interval;
    // The test comes after counting, so the interval that crosses the limit is included.
    if (Milliseconds(now - child.start) >= kMeasuredSeconds * 1000.0) Finish(now);
}

[[noreturn]] void RunChild(void (*mainRoutine)(), TReadyTest ready, int reportFd) {
    child.reportFd = reportFd;
    child.ready = ready;
    SetPresentObserver(ObservePresent);
    char name[] = "paced";
    char* argv[] = {name, nullptr};
    PlatformMain(1, argv, mainRoutine);
    // Status 2 tells this end apart from Finish's 0 and 1.
    _exit(2);  // the routine ended before it was measured
}

// Waits for the child's report; nothing when it ends or hangs without one.
bool ReadReport(int fd, pid_t pid, TChildReport& report) {
    // The measured stretch plus a minute for start-up and getting ready: 10 s gives 70,000 ms.
    const int limitMs = static_cast<int>(kMeasuredSeconds * 1000) + 60000;
    pollfd waiting{fd, POLLIN, 0};
    // A timeout, a poll error, or a short read all count as no report; a child that exits without
    // writing closes the pipe, so poll wakes and read returns 0.
    bool got = poll(&waiting, 1, limitMs) > 0 &&
               read(fd, &report, sizeof report) == static_cast<ssize_t>(sizeof report);
    // The child is reaped either way, so none is left behind as a zombie.
    if (!got) kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return got;
}

TPacedFigures Unmeasured(const char* why) {
    TPacedFigures figures;
    figures.fault = why;
    return figures;
}

TPacedFigures Figures(const TChildReport& report) {
    TPacedFigures figures;
    figures.measured = report.frames > 1 && report.seconds > 0;
    if (!figures.measured) return Unmeasured("too few frames");
    figures.frames = report.frames;
    figures.framesPerSecond = report.frames / report.seconds;
    figures.meanIntervalMs = report.sumMs / report.frames;
    // Mean of squares minus square of mean: intervals 16 and 17 ms give 272.5 − 272.25 = 0.25, a
    // spread of 0.5 ms. Rounding can push it just below zero, hence the clamp.
    double variance = report.sumSquaresMs / report.frames -
                      figures.meanIntervalMs * figures.meanIntervalMs;
    figures.spreadMs = std::sqrt(variance > 0 ? variance : 0);
    figures.longestMs = report.longestMs;
    figures.cpuPerSecond = report.cpuSeconds / report.seconds;
    figures.renderer = report.renderer;
    return figures;
}

}  // namespace

TPacedFigures RunPaced(void (*mainRoutine)(), TReadyTest ready) {
    int fds[2];
    if (pipe(fds) != 0) return Unmeasured("no pipe");
    // A failed fork gives -1 and no child; that case is caught by the pid > 0 test below.
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        RunChild(mainRoutine, ready, fds[1]);
    }
    // The parent must drop its write end, or a child that dies silently would leave poll waiting
    // out the whole limit.
    close(fds[1]);
    TChildReport report{};
    bool got = pid > 0 && ReadReport(fds[0], pid, report);
    close(fds[0]);
    if (!got) return Unmeasured("the program ended or hung before it was measured");
    return Figures(report);
}

// At 60 presents a second this is about the first second.
bool AfterFirstSecond(int present) { return present > 60; }

void BareLoopPaced640x480() {
    if (!OpenDisplay(640, 480, 0, 60, 0)) FatalError("no 640 x 480 window");
    for (;;) {
        KeyPressCount(kKeyEscape);  // handles the window's events, as any program must
        PresentFrame(-1);
    }
}

void BareLoopTicked800x600() {
    if (!OpenDisplay(800, 600, 0, 60, 0)) FatalError("no 800 x 600 window");
    TTimerPtr ticker = CreateTicker(60.0f);
    if (!ticker) FatalError("no ticker");
    for (;;) {
        KeyPressCount(kKeyEscape);
        // Presented without waiting, then paced by the ticker, unlike the 640 × 480 loop where
        // PresentFrame(-1) sets the pace.
        PresentFrame(0);
        ticker->Wait();
    }
}

void TapKey(int code) {
    InputKeyDown(code, false);
    InputKeyUp(code);
}

// No key-up follows, so the key stays down for the rest of the run.
void HoldKey(int code) { InputKeyDown(code, false); }

void MeasureSideBySide(benchmark::State& state, void (*gameMain)(), TReadyTest gameReady,
                       void (*bareLoop)()) {
    TPacedFigures game, bare;
    for (auto _ : state) {
        // Game and bare loop run one after the other, never at once, so neither takes CPU from the
        // other.
        game = RunPaced(gameMain, gameReady);
        bare = RunPaced(bareLoop, AfterFirstSecond);
    }
    if (!game.measured || !bare.measured) {
        // The game's fault is reported when it failed, otherwise the bare loop's.
        state.SkipWithError((game.measured ? bare.fault : game.fault).c_str());
        return;
    }
    state.counters["fps"] = game.framesPerSecond;
    state.counters["bare_fps"] = bare.framesPerSecond;
    state.counters["spread_ms"] = game.spreadMs;
    state.counters["bare_spread_ms"] = bare.spreadMs;
    state.counters["longest_ms"] = game.longestMs;
    state.counters["bare_longest_ms"] = bare.longestMs;
    state.counters["cpu"] = game.cpuPerSecond;
    state.counters["bare_cpu"] = bare.cpuPerSecond;
    // Game at 0.3 CPU seconds per second and bare loop at 0.1 give 3.
    state.counters["cpu_ratio"] = game.cpuPerSecond / bare.cpuPerSecond;
    std::string label = "renderer " + game.renderer;
    if (bare.renderer != game.renderer) label += ", bare loop " + bare.renderer;
    state.SetLabel(label);
}
