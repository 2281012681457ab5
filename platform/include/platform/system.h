// Time, numbers, text and the process: the clock, tickers, the random generator, math helpers,
// Substring, start-up and ending the program.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

// The millisecond counter, 32 bits, wrapping; intervals are differences compared as signed.
int32_t MillisecondClock();

// A periodic ticker of period 1000 / hertz ms (truncated). Its tick thread only hands the tick over.
class TTimer {
public:
    virtual ~TTimer() = default;
    // Blocks (handling window events) until a tick since the previous wait; returns the ticks
    // passed. Missed ticks are not queued.
    virtual int Wait() = 0;
    virtual int PeriodMs() const = 0;
};
using TTimerPtr = std::shared_ptr<TTimer>;
// nullptr when no ticker can be made.
TTimerPtr CreateTicker(float hertz);

// The one random generator: a fixed state at start, restarted by a seed.
void SeedRandom(int32_t seed);
double RandomRange(double a, double b);    // uniform in [a, b), or [b, a) where b is the lower
int32_t RandomInt(int32_t a, int32_t b);   // uniform in [a, b] or [b, a], both included

double SinDeg(double degrees);
double RealPower(double base, double exponent);  // exact for whole-number squares
int32_t IntMin(int32_t a, int32_t b);
int32_t IntMax(int32_t a, int32_t b);
int32_t IntAbs(int32_t a);
int32_t IntSign(int32_t a);  // -1, 0 or 1

// Up to `length` characters of text from `position`, counting from 1. Positions before the text
// use up the length (Substring("abc", 0, 2) is "a"); a part past its end is left out, so a start
// past the end or a length of 0 or less gives "".
std::string Substring(const std::string& text, int position, int length);

// Ends the process with exit code 0, closing the window and audio device first.
[[noreturn]] void ExitProgram();
// Reports a message (standard error and, where a desktop is there, a message box) and ends the
// process with exit code 1.
[[noreturn]] void FatalError(const std::string& message);

// Platform start-up: makes the program's own directory the working directory, sets the default
// caption, registers the renderers and runs gameMain. Each program's main() returns this.
int PlatformMain(int argc, char** argv, void (*gameMain)());
