// Paced runs of a main routine on the SDL2 backend in child processes, measured by their presents.
// Relies on the platform's present observer and an X display given by DISPLAY.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

// How long a run is measured, once it is ready.
constexpr double kMeasuredSeconds = 10.0;

struct TPacedFigures {
    bool measured = false;
    std::string fault;         // why nothing was measured
    int frames = 0;            // presents in the measured stretch
    double framesPerSecond = 0;
    double meanIntervalMs = 0;
    double spreadMs = 0;       // standard deviation of the frame intervals
    double longestMs = 0;
    double cpuPerSecond = 0;   // CPU seconds of the whole process (all threads) per second
    std::string renderer;      // the layer's renderer that presented
};

// Called at every present before the measured stretch: may press keys to get the program where
// it should be measured, and answers true once it is there.
using TReadyTest = bool (*)(int present);

// Runs mainRoutine as a program would (PlatformMain) in a child process until it is ready and then
// for kMeasuredSeconds; the child ends itself there.
TPacedFigures RunPaced(void (*mainRoutine)(), TReadyTest ready);

// Ready once the first second of presents is over, so that start-up is not measured.
bool AfterFirstSecond(int present);

// A frame of 640 × 480 presented at the pace of PresentFrame(-1), and nothing else.
void BareLoopPaced640x480();
// A frame of 800 × 600 presented at once and paced by a 60 Hz ticker, and nothing else.
void BareLoopTicked800x600();

// Key presses as the window would report them (the measured programs are driven from the
// observer).
void TapKey(int code);
void HoldKey(int code);

// Measures the game, then its bare loop, and reports both side by side as the benchmark's
// counters, with the ratio of their CPU.
void MeasureSideBySide(benchmark::State& state, void (*gameMain)(), TReadyTest gameReady,
                       void (*bareLoop)());
