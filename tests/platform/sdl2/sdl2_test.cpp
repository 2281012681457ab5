// The SDL2 backend under SDL's dummy drivers: start-up, opening displays, presenting, sound,
// the ticker and how a program ends. Each start-up runs in a child process, as PlatformMain exits.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "sdl2_keys.h"

#if defined(__SANITIZE_ADDRESS__)
#define ARCADE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ARCADE_ASAN 1
#endif
#endif

namespace {

void Check(bool ok, const std::string& what) {
    if (!ok) FatalError("check failed: " + what);
}

void UseDummyDrivers() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

int RunPlatform(void (*gameMain)()) {
    char name[] = "platform_sdl2_tests";
    char* argv[] = {name, nullptr};
    return PlatformMain(1, argv, gameMain);
}

// How long this thread has waited for a processor while ready to run, as the kernel's scheduler
// counts it; 0 where the kernel doesn't.
uint64_t ProcessorWaitNs() {
    std::ifstream stats("/proc/thread-self/schedstat");
    uint64_t running = 0, waiting = 0;
    stats >> running >> waiting;
    return waiting;
}

void DisplayGame() {
    Check(WindowCaption() == "platform_sdl2_tests", "default caption " + WindowCaption());
    char cwd[PATH_MAX];
    Check(getcwd(cwd, sizeof cwd) && std::string(cwd).find("tests") != std::string::npos,
          "working directory beside the program");
    // The dummy driver can't make an OpenGL context: the display falls back to software.
    Check(OpenDisplay(64, 48, 0, 60, 0), "window");
    FillRect(0, 0, 1, 1);
    uint64_t waitedBefore = ProcessorWaitNs();
    uint32_t start = static_cast<uint32_t>(MillisecondClock());
    for (int frame = 0; frame < 60; ++frame) PresentFrame(-1);
    uint32_t elapsed = static_cast<uint32_t>(MillisecondClock()) - start;
    uint32_t waited = static_cast<uint32_t>((ProcessorWaitNs() - waitedBefore) / 1000000u);
    // A second's worth of frames. A busy machine can't make them shorter, only keep the program
    // waiting for a processor once a sleep is over: that time is left out of the upper bound,
    // which is there for a pace that waits longer than its period.
    Check(elapsed >= 950 && elapsed - std::min(waited, elapsed) <= 1250,
          "60 paced frames took " + std::to_string(elapsed) + " ms, " + std::to_string(waited) +
              " of them waiting for a processor");
    Check(BackBufferPixels()[0] == 0xFFFFFFFFu, "back buffer kept after presents");
    Check(OpenDisplay(640, 480, 32, 60, 0), "full screen or its fallback");
    Check(DisplayWidth() == 640 && BackBufferPixels()[0] == 0xFF000000u, "new black buffer");
    PresentFrame(0);
    HidePointer();
    ExitProgram();
}

void SoundAndTickerGame() {
    Check(OpenDisplay(64, 48, 0, 60, 0), "window");
    TSoundPtr sound = LoadSoundClip(
        std::string(ARCADE_OGG_SEEDS_DIR) + "/sine_stereo_22050.ogg", kSoundLoop);
    Check(sound != nullptr, "sound loaded");
    TChannelPtr channel = StartSound(sound);
    Check(channel && channel->Playing(), "channel playing");
    uint32_t start = static_cast<uint32_t>(MillisecondClock());
    TTimerPtr ticker = CreateTicker(60.0f);
    Check(ticker && ticker->PeriodMs() == 16, "ticker");
    int ticks = 0;
    for (int pass = 0; pass < 20; ++pass) ticks += ticker->Wait();
    uint32_t elapsed = static_cast<uint32_t>(MillisecondClock()) - start;
    // However late the tick thread runs, no tick comes before its place on the grid; 2 ms for
    // the rounding of the two clocks.
    Check(ticks >= 20 && elapsed + 2 >= uint32_t(ticks) * 16,
          std::to_string(ticks) + " ticks in " + std::to_string(elapsed) + " ms");
    Check(channel->Playing(), "a looping sound keeps playing");
    channel->Stop();
    Check(!channel->Playing(), "stopped");
    ExitProgram();
}

// Loads and starts a sound, which opens the audio output.
void SilentSoundGame() {
    Check(OpenDisplay(64, 48, 0, 60, 0), "window");
    TSoundPtr sound = LoadSoundClip(
        std::string(ARCADE_OGG_SEEDS_DIR) + "/sine_stereo_22050.ogg", 0);
    Check(sound != nullptr, "a sound loads without an audio device");
    Check(StartSound(sound) != nullptr, "and starts");
    ExitProgram();
}

// Puts a key press in SDL's queue as the window system would, for the layer's next reading.
void QueueKeyPress(SDL_Scancode scancode) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = scancode;
    Check(SDL_PushEvent(&event) == 1, "key press queued");
}

// A press still queued came to the old display: the new one forgets it.
void QueuedPressGame() {
    Check(OpenDisplay(64, 48, 0, 60, 0), "window");
    QueueKeyPress(SDL_SCANCODE_RETURN);
    Check(OpenDisplay(80, 60, 0, 60, 0), "second window");
    Check(KeyPressCount(kKeyEnter) == 0, "no press of Enter after the new display opened");
    Check(KeyHeld(kKeyEnter) == 0, "Enter not held after the new display opened");
    ExitProgram();
}

// A write into a connection whose other end is gone, as the X server's is once it dies: an error
// the caller sees, not a signal that ends the program before the lost server can be reported.
void WriteToAClosedPipeGame() {
    int ends[2];
    Check(pipe(ends) == 0, "pipe");
    close(ends[0]);
    const char byte = 0;
    Check(write(ends[1], &byte, 1) == -1 && errno == EPIPE, "the write fails with EPIPE");
    close(ends[1]);
    ExitProgram();
}

void FailingGame() { FatalError("cannot open the display"); }

void NoDisplayGame() {
    if (!OpenDisplay(64, 48, 0, 60, 0)) FatalError("no display could be opened");
    ExitProgram();
}

// Larger allocations fail from here on: no display near the largest size can be opened. Under
// AddressSanitizer, which reserves its shadow memory up front, the limit is its own option instead.
constexpr int kAllocationLimitMb = 256;

void LimitAllocations() {
#if !defined(ARCADE_ASAN)
    std::ifstream status("/proc/self/status");
    std::string field;
    rlim_t sizeKb = 0;
    while (status >> field && field != "VmSize:") {}
    status >> sizeKb;
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = (sizeKb + kAllocationLimitMb * 1024) * 1024;
    Check(setrlimit(RLIMIT_AS, &limit) == 0, "address space limited");
#endif
}

// For the child process the death test starts.
void LimitSanitizerAllocations() {
#if defined(ARCADE_ASAN)
    const char* options = getenv("ASAN_OPTIONS");
    std::string limited = std::string(options ? options : "") +
                          ":allocator_may_return_null=1:max_allocation_size_mb=" +
                          std::to_string(kAllocationLimitMb);
    setenv("ASAN_OPTIONS", limited.c_str(), 1);
#endif
}

// The dummy driver writes each frame it shows to SDL_window<id>-<frame>.bmp in the working folder.
void SaveShownFrames() { setenv("SDL_VIDEO_DUMMY_SAVE_FRAMES", "1", 1); }

std::vector<std::string> ShownFrames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string WindowOfFrame(const std::string& name) { return name.substr(0, name.find('-')); }

std::pair<int, int> BitmapSize(const std::string& path) {
    unsigned char header[26] = {};
    std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(header), sizeof header);
    auto at = [&](int offset) {
        return static_cast<int>(header[offset] | header[offset + 1] << 8 |
                                header[offset + 2] << 16 | uint32_t(header[offset + 3]) << 24);
    };
    return {at(18), std::abs(at(22))};
}

// Shown frames land in a folder of this run's own.
std::filesystem::path EnterFrameFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sdl2-frames-XXXXXX").string();
    Check(mkdtemp(pattern.data()) && chdir(pattern.c_str()) == 0, "frame folder");
    return pattern;
}

// The old display stays until a new one is open: a failed open keeps it showing frames, and keeps
// the presses that came to it.
void FailedOpenGame() {
    std::filesystem::path folder = EnterFrameFolder();
    LimitAllocations();
    Check(OpenDisplay(64, 48, 0, 60, 0), "window");
    SetDrawColor(10, 20, 30);
    FillRect(0, 0, 1, 1);
    PresentFrame(0);
    const std::vector<std::string> before = ShownFrames();
    QueueKeyPress(SDL_SCANCODE_RETURN);
    const bool failed = !OpenDisplay(16384, 16384, 0, 30, 0);
    const int enterPresses = KeyPressCount(kKeyEnter);
    FillRect(1, 0, 1, 1);
    PresentFrame(0);
    const std::vector<std::string> after = ShownFrames();
    const std::pair<int, int> lastSize = after.empty() ? std::pair(0, 0) : BitmapSize(after.back());
    std::filesystem::remove_all(folder);
    Check(before.size() == 1, std::to_string(before.size()) + " frames shown after one present");
    Check(failed, "a display beyond the memory left fails");
    Check(DisplayWidth() == 64 && DisplayHeight() == 48, "sizes kept");
    Check(BackBufferWidth() == 64 && BackBufferPixels()[0] == 0xFF0A141Eu, "back buffer kept");
    Check(BackBufferPixels()[1] == 0xFF0A141Eu, "drawing colour kept");
    Check(enterPresses == 1, "a press queued before the failed open kept");
    Check(after.size() == 2 && WindowOfFrame(after.back()) == WindowOfFrame(before.back()),
          "the old window still shows frames: " + std::to_string(after.size()) + " shown");
    Check(lastSize == std::pair(64, 48), "at the old size");
    ExitProgram();
}

class Sdl2Test : public ::testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        UseDummyDrivers();
    }
};

TEST_F(Sdl2Test, OpensDisplaysPresentsAndExitsCleanly) {
    EXPECT_EXIT(RunPlatform(DisplayGame), ::testing::ExitedWithCode(0), "");
}

TEST_F(Sdl2Test, AFailedOpenKeepsTheOldDisplayShowingFrames) {
    SaveShownFrames();
    LimitSanitizerAllocations();
    EXPECT_EXIT(RunPlatform(FailedOpenGame), ::testing::ExitedWithCode(0), "");
}

TEST_F(Sdl2Test, ANewDisplayForgetsAPressStillQueuedForTheOldOne) {
    EXPECT_EXIT(RunPlatform(QueuedPressGame), ::testing::ExitedWithCode(0), "");
}

TEST_F(Sdl2Test, AWriteToALostConnectionFailsInsteadOfEndingTheProgram) {
    EXPECT_EXIT(RunPlatform(WriteToAClosedPipeGame), ::testing::ExitedWithCode(0), "");
}

TEST_F(Sdl2Test, PlaysSoundAndTicksOnTheDummyDeviceSayingNothing) {
    EXPECT_EXIT(RunPlatform(SoundAndTickerGame), ::testing::ExitedWithCode(0), "^$");
}

TEST_F(Sdl2Test, WithoutAnAudioDeviceOneShortLineIsAllThatShows) {
    // ALSA without its configuration finds no device and, left alone, prints lines of its own.
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("ALSA_CONFIG_PATH", "no-such-alsa.conf", 1);
    EXPECT_EXIT(RunPlatform(SilentSoundGame), ::testing::ExitedWithCode(0),
                "^platform_sdl2_tests: no audio device[^\n]*\n$");
}

TEST_F(Sdl2Test, FatalErrorReportsOnStandardErrorWithCodeOne) {
    EXPECT_EXIT(RunPlatform(FailingGame), ::testing::ExitedWithCode(1), "cannot open the display");
}

TEST_F(Sdl2Test, WithoutVideoOpenDisplayFails) {
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    EXPECT_EXIT(RunPlatform(NoDisplayGame), ::testing::ExitedWithCode(1), "no display");
}

TEST(Sdl2ClockTest, MillisecondClockIsTheSystemsMonotonicCount) {
    auto systemMs = [] {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                                     static_cast<uint64_t>(now.tv_nsec) / 1000000u);
    };
    uint32_t before = systemMs();
    uint32_t clock = static_cast<uint32_t>(MillisecondClock());
    uint32_t after = systemMs();
    // In wrapping arithmetic, so the test holds across the 32-bit turn too.
    EXPECT_LE(clock - before, after - before) << "clock " << clock << ", system " << before;
}

// Keypad Enter is Enter; the keypad digits keep codes apart from the main row.
TEST(Sdl2KeysTest, ScancodesMapToVirtualKeysAndTheKeypadDigitsStayApart) {
    // Scancodes are the USB keyboard usage numbers.
    const std::pair<int, int> cases[] = {
        {4, 'A'},   {29, 'Z'},  {30, '1'},  {38, '9'},  {39, '0'},  {40, 13},  {41, 27},
        {42, 8},    {43, 9},    {44, 32},   {58, 112},  {69, 123},  {79, 39},  {80, 37},
        {81, 40},   {82, 38},   {89, 97},   {97, 105},  {98, 96},   {88, 13}, {225, 16},
        {229, 16},  {224, 17},  {226, 18},  {45, 189},  {56, 191},  {0, 0},    {-5, 0},
        {100000, 0},
    };
    for (auto [scancode, key] : cases) EXPECT_EQ(sdl2::VirtualKeyOfScancode(scancode), key) << scancode;
}

}  // namespace
