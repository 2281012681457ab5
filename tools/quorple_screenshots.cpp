// quorple_screenshots: plays quorple headless on the built data and saves five frames as PNG
// files for the README: the title, a stage in play, and the same stage under each colour scheme.
// Usage: quorple_screenshots <folder holding data/> <output folder>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/headless.h"
#include "platform/platform.h"
#include "routines.h"
#include "state.h"

namespace {

constexpr int kTitleFrames = 60;       // long enough for the decorations to bob
constexpr int kPlayPassForShot = 236;  // play passes into stage 1
constexpr int kSchemePasses = 3;       // the scheme shows from the pass after the C press
constexpr int kSchemes = 3;

std::string outputFolder;
int presents = 0;
int titlePresents = 0;
bool titleSaved = false;
bool saved = true;

void Save(const std::string& name) {
    const std::string path = outputFolder + "/" + name;
    if (!SaveBackBufferPng(path)) {
        std::fprintf(stderr, "quorple_screenshots: %s: cannot be written\n", path.c_str());
        saved = false;
    }
}

// Between presents: choose the 640 × 480 window, wait on the title, start, walk right with the odd
// jump, and save the frames on the way.
void OnPresent() {
    ++presents;
    if (presents == 1) {
        HeadlessTapKey('2');
        return;
    }
    if (playing == 0) {
        // The prompt blinks with bit 4 of animCounter; the shot waits for it to show.
        if (++titlePresents >= kTitleFrames && (animCounter & 16) != 0 && !titleSaved) {
            titleSaved = true;
            Save("title.png");
            HeadlessTapKey(kKeyEnter);
        }
        return;
    }
    HeadlessTapKey(kKeyEnter);  // leaves every stage screen; play passes don't read it
    if (stage != 2) return;
    const int pass = 18000 - timeLeft;
    if (pass == 1) HeadlessKeyDown(kKeyRight);
    if (pass % 50 == 20) HeadlessTapKey(kKeyUp);
    if (pass == kPlayPassForShot) {
        Save("stage.png");
        HeadlessTapKey('C');
    }
    for (int scheme = 1; scheme <= kSchemes; ++scheme) {
        if (pass != kPlayPassForShot + kSchemePasses * scheme) continue;
        Save("scheme" + std::to_string(scheme) + ".png");
        if (scheme < kSchemes) {
            HeadlessTapKey('C');
        } else {
            HeadlessStop(0);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: quorple_screenshots <folder holding data/> <output folder>\n");
        return 2;
    }
    outputFolder = std::filesystem::absolute(argv[2]).string();
    std::error_code error;
    std::filesystem::current_path(argv[1], error);
    if (error) {
        std::fprintf(stderr, "quorple_screenshots: %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    HeadlessReset();
    HeadlessSetHook([](HeadlessPoint point) {
        if (point == HeadlessPoint::Present) OnPresent();
    });
    const int exitCode = HeadlessRun(QuorpleMain);
    if (exitCode != 0) std::fprintf(stderr, "quorple_screenshots: %s\n", HeadlessLastError().c_str());
    return exitCode == 0 && saved ? 0 : 1;
}
