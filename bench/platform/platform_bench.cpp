// Speed of the drawing the games do every frame, and of cutting a sprite sheet.
// Relies on the headless backend; each benchmark opens its display once.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/headless.h"
#include "platform/image.h"

namespace {
void OpenHeadless(int width, int height) {
    HeadlessReset();
    OpenDisplay(width, height, 0, 60, 0);
}

// A 64 × 64 frame of the play area scaled to 640 × 640, clipped to 640 × 480.
void BM_DrawFrameStretched(benchmark::State& state) {
    OpenHeadless(640, 480);
    TImagePtr copy = CreateBlankImage(64, 64, 1, kImageDynamic);
    for (int i = 0; i < 64 * 64; ++i) copy->Pixels(0)[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    for (auto _ : state) {
        DrawFrameStretched(copy, 0, 0, 640, 640, 0);
        benchmark::DoNotOptimize(BackBufferPixels());
    }
}
BENCHMARK(BM_DrawFrameStretched)->Unit(benchmark::kMicrosecond);

// A busy play pass: 500 masked 8 × 8 tiles and sprites at whole-pixel positions, some mirrored.
void BM_DrawFrame500(benchmark::State& state) {
    OpenHeadless(640, 480);
    TImagePtr tiles = CreateBlankImage(8, 8, 4, 0);
    for (int frame = 0; frame < 4; ++frame)
        for (int i = 0; i < 64; ++i) tiles->Pixels(frame)[i] = (i + frame) % 3 ? 0xFF336699u + i : 0;
    for (auto _ : state) {
        for (int n = 0; n < 500; ++n) {
            SetDrawScale(n % 10 == 0 ? -1.0f : 1.0f, 1);
            DrawFrame(tiles, static_cast<float>(n % 64 * 8 % 72 - 4), static_cast<float>(n / 8 % 48), n % 4);
        }
        benchmark::DoNotOptimize(BackBufferPixels());
    }
}
BENCHMARK(BM_DrawFrame500)->Unit(benchmark::kMicrosecond);

// A cave view: 80 × 80 squares of 10 pixels on 800 × 600, each in its own colour.
void BM_FillRect6400(benchmark::State& state) {
    OpenHeadless(800, 600);
    SetDrawOrigin(-30, -20);
    for (auto _ : state) {
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x) {
                SetDrawColor(x * 3, y * 3, 128);
                FillRect(10.0f * x, 10.0f * y, 10, 10);
            }
        benchmark::DoNotOptimize(BackBufferPixels());
    }
}
BENCHMARK(BM_FillRect6400)->Unit(benchmark::kMicrosecond);

// The recolouring of the play area: capture, read and write every pixel, put back.
void BM_RecolorPixmap(benchmark::State& state) {
    OpenHeadless(640, 480);
    for (auto _ : state) {
        TPixmapPtr pixmap = CapturePixmap(0, 0, 64, 48);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) pixmap->WritePixel(x, y, pixmap->ReadPixel(x, y) ^ 0x00FFFFFF);
        PutPixmap(pixmap, 0, 0);
        benchmark::DoNotOptimize(BackBufferPixels());
    }
}
BENCHMARK(BM_RecolorPixmap)->Unit(benchmark::kMicrosecond);

// Pixel art of a sprite sheet: every 8 × 8 cell a filled shape of its own size and colour with an
// outline, on the black that masking makes transparent.
std::vector<uint32_t> SheetPixels(int width, int height) {
    std::vector<uint32_t> sheet(static_cast<size_t>(width) * height, 0xFF000000u);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t cell = static_cast<uint32_t>((y / 8) * (width / 8) + x / 8);
            const int inset = static_cast<int>(cell % 3);
            const int cx = x % 8, cy = y % 8;
            if (cx < inset || cy < inset || cx > 7 - inset || cy > 7 - inset) continue;
            const bool edge = cx == inset || cy == inset || cx == 7 - inset || cy == 7 - inset;
            sheet[static_cast<size_t>(y) * width + x] = 0xFF000000u | (edge ? 0xFFFFFFu : (cell * 0x9E3779u) & 0xFFFFFFu);
        }
    return sheet;
}

// One cut of a 64 × 1,344 sheet into 8 × 8 frames (decoding included), the file written once.
void BM_LoadFrameStrip(benchmark::State& state) {
    const std::string path = "platform_bench_sheet.png";
    const std::vector<uint32_t> sheet = SheetPixels(64, 1344);
    if (!SavePng(path, 64, 1344, sheet.data(), false)) {
        state.SkipWithError("could not write the sheet");
        return;
    }
    for (auto _ : state) {
        TImagePtr image = LoadFrameStrip(path, 8, 8, 0, 8 * 168, kImageMasked);
        benchmark::DoNotOptimize(image);
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_LoadFrameStrip)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
