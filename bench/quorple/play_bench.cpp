// One play pass and its end of frame, with a colour scheme on and the ten-times display mode, on
// the headless backend with the built sprite sheet and sounds. Relies on the game library.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <system_error>

#include "platform/headless.h"
#include "platform/platform.h"
#include "routines.h"
#include "state.h"

namespace {

// The first playable stage as a stage change leaves it, the hero walking right.
bool SetUpFirstStage() {
    HeadlessReset();
    ResetQuorpleState();
    std::error_code error;
    std::filesystem::current_path(std::filesystem::path(ARCADE_DATA_DIR).parent_path(), error);
    if (error || !FileExists("data/g.png")) return false;
    if (!OpenDisplay(640, 480, 0, 60, 0)) return false;
    CreateObjects();
    ReadColorKeys();
    ClearFrame();
    DecodeStageMap(1);
    stage = 2;
    playing = 1;
    heroX = 16;
    heroY = 360;
    fallSpeed = 1.0f;
    timeLeft = 18000;
    colorScheme = 1;
    displayMode = 0;
    HeadlessKeyDown(kKeyRight);
    return true;
}

void BM_PlayPassAndEndFrame(benchmark::State& state) {
    if (!SetUpFirstStage()) {
        state.SkipWithError("the built data/g.png or sounds are missing");
        return;
    }
    for (auto _ : state) {
        PlayPass();
        EndFrame();
        // Keep the stage from ending: no stage change may start its screen loop here.
        collected = 0;
        if (timeLeft < 100) timeLeft = 18000;
    }
    benchmark::DoNotOptimize(BackBufferPixels()[0]);
    ResetQuorpleState();
}
BENCHMARK(BM_PlayPassAndEndFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
