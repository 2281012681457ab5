// Helpers of the stage, pickup, backdrop and high-score tests, on top of test_support.h: file
// bytes, painting the back buffer, and whole games played at routine level on a sheet of our own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "test_support.h"

// The bytes of a file in the working directory; empty when it is missing.
std::vector<uint8_t> FileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
// The 4 little-endian bytes of a single-precision value.
std::vector<uint8_t> FloatBytes(float value);

// Makes a folder that no file can be created in: read-only, and where that doesn't stop this
// user (root), immutable as well. False when neither works; RestoreFolder undoes both.
bool MakeFolderUnwritable(const std::string& path);
void RestoreFolder(const std::string& path);

// Fills an area of the back buffer with one opaque colour; the drawing colour is white after.
void PaintBackBuffer(int x, int y, int w, int h, uint32_t argb);

// The colour that fills stage screen frame 6 to 14 of the course sheet; the prompt (frame 5) is
// one pixel of kPromptColor at (63, 0).
uint32_t ScreenColor(int frame);
constexpr uint32_t kPromptColor = 0xFFE0E0E0u;
// A colour equal to no key of StandardSheet: decodes as an empty cell.
constexpr uint32_t kNoKeyColor = 0xFF102030u;

// StandardSheet with filled stage screens and the prompt, and on every stage picture a solid
// ring (key 5) with the regular stages' and the bonus stage's 50 pickups (key 7) in a row just
// above the floor, from column 2 (under the hero's start) to column 51.
TestSheet CourseSheet();
// The stage picture of stage value n (frame n + 15) painted as CourseSheet paints it, with
// `pickups` pickups in the row.
void PaintCoursePicture(TestSheet& sheet, int n, int pickups);

// The stage screen (6 to 14) that the last present showed, or 0 for any other frame.
int ScreenShown();

// How a routine-level game went: the stage screens in the order they were entered.
struct TCourse {
    std::vector<int> screens;
    int exitCode = 0;
};

// Runs the frame loop from the title on the objects of SetUpGameObjects: Enter on the title's
// first frame and on the second frame of every stage screen, Right held during play. onFrame runs
// after every present (the script's own checks and changes); the run ends on the first title
// frame after a game, or after maxPresents.
TCourse PlayCourse(const std::function<void()>& onFrame = {}, int maxPresents = 20000);
