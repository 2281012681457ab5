// Helpers of the stage, pickup, backdrop and high-score tests (see stage_support.h).
// Relies on test_support, the headless backend and the game library.
#include "stage_support.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>

// A stream that failed to open yields no characters, so a missing file gives an empty vector
// rather than an error.
std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// The float's bits are copied out with memcpy and emitted low byte first, so the result is
// little-endian on any host.
std::vector<uint8_t> FloatBytes(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
            static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
}

namespace {

// Writability is tested by actually creating and removing a file named probe, since permission
// bits alone don't stop root.
bool CanCreateFileIn(const std::string& path) {
    const std::string probe = path + "/probe";
    if (!CreateFileStream(probe)) return false;
    std::remove(probe.c_str());
    return true;
}

// Opens the folder itself and changes only FS_IMMUTABLE_FL through the get and set flag ioctls,
// keeping every other attribute flag; false if the open or either ioctl fails.
bool SetImmutable(const std::string& path, bool immutable) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

}  // namespace

bool MakeFolderUnwritable(const std::string& path) {
    std::filesystem::permissions(path, std::filesystem::perms(0555));
    // If mode 0555 already blocks the probe, that is enough; otherwise the folder is made
    // immutable and success still requires the probe to fail.
    if (!CanCreateFileIn(path)) return true;
    return SetImmutable(path, true) && !CanCreateFileIn(path);
}

void RestoreFolder(const std::string& path) {
    // The flag is cleared before the mode change because an immutable folder's permissions can't
    // be changed; errors are ignored so this can follow a partial setup.
    SetImmutable(path, false);
    std::error_code ignored;
    std::filesystem::permissions(path, std::filesystem::perms(0755), ignored);
}

void PaintBackBuffer(int x, int y, int w, int h, uint32_t argb) {
    // Only the red, green and blue bytes reach SetDrawColor; the alpha byte is dropped.
    SetDrawColor((argb >> 16) & 255, (argb >> 8) & 255, argb & 255);
    FillRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
             static_cast<float>(h));
    SetDrawColor(255, 255, 255);
}

// Frame 9 gives 0xFFA0A009, so each screen frame has its own colour and ScreenShown can map pixel
// (0, 0) back to it.
uint32_t ScreenColor(int frame) { return 0xFFA0A000u | static_cast<uint32_t>(frame); }

void PaintCoursePicture(TestSheet& sheet, int n, int pickups) {
    // Stage value 0 uses frame 15 and stage value 8 uses frame 23; the ring is rows 0 and 47 and
    // columns 0 and 63 of a 64×48 picture.
    const int frame = n + 15;
    sheet.FillFrame(kScreenCut, frame, kNoKeyColor);
    for (int x = 0; x < 64; ++x) {
        sheet.SetFramePixel(kScreenCut, frame, x, 0, KeyColor(5));
        sheet.SetFramePixel(kScreenCut, frame, x, 47, KeyColor(5));
    }
    for (int y = 0; y < 48; ++y) {
        sheet.SetFramePixel(kScreenCut, frame, 0, y, KeyColor(5));
        sheet.SetFramePixel(kScreenCut, frame, 63, y, KeyColor(5));
    }
    // With 50 pickups the row covers columns 2 to 51 of row 46.
    for (int i = 0; i < pickups; ++i)
        sheet.SetFramePixel(kScreenCut, frame, 2 + i, 46, KeyColor(7));
}

TestSheet CourseSheet() {
    TestSheet sheet = StandardSheet();
    for (int frame = 6; frame <= 14; ++frame)
        sheet.FillFrame(kScreenCut, frame, ScreenColor(frame));
    sheet.SetFramePixel(kScreenCut, 5, 63, 0, kPromptColor);
    // Only stage values 1 to 6 get 50 pickups; values 0, 7 and 8 get none.
    for (int n = 0; n <= 8; ++n) PaintCoursePicture(sheet, n, n >= 1 && n <= 6 ? 50 : 0);
    return sheet;
}

int ScreenShown() {
    for (int frame = 6; frame <= 14; ++frame)
        if (PixelAt(0, 0) == ScreenColor(frame)) return frame;
    return 0;
}

namespace {

// Where a scripted course stands between two presents.
struct TCourseScript {
    // Points at the caller's function, which PlayCourse keeps alive for the whole run.
    const std::function<void()>* onFrame;
    int maxPresents;
    TCourse course;
    int presents = 0;
    int framesOnScreen = 0;
    bool gameStarted = false;

    void AfterPresent() {
        ++presents;
        const int screen = ScreenShown();
        if (screen != 0) OnScreen(screen);
        else OnTitleOrPlay();
        // The caller's check runs after this frame's keys are queued and before the present limit
        // stops the run.
        if (*onFrame) (*onFrame)();
        if (presents >= maxPresents) HeadlessStop(kStoppedByScript);
    }

    void OnScreen(int screen) {
        // A reset framesOnScreen means a title or play frame came between, so the same screen
        // entered twice in a row is recorded twice.
        if (course.screens.empty() || course.screens.back() != screen || framesOnScreen == 0) {
            course.screens.push_back(screen);
            framesOnScreen = 0;
        }
        if (++framesOnScreen == 2) HeadlessTapKey(kKeyEnter);
    }

    // A stage screen clears the key states, so Right is pressed anew on every play frame.
    void OnTitleOrPlay() {
        framesOnScreen = 0;
        if (playing == 1) {
            HeadlessKeyUp(kKeyRight);
            HeadlessKeyDown(kKeyRight);
        } else if (!gameStarted) {
            gameStarted = true;
            HeadlessTapKey(kKeyEnter);
        } else if (!course.screens.empty()) {
            // After the game started and at least one screen was seen, a frame that is neither
            // play nor a screen is the title again, which ends the run with code 0.
            HeadlessStop(0);
        }
    }
};

// The hook lambda captures nothing and reaches the script through this pointer, which is set only
// while PlayCourse runs.
TCourseScript* activeScript = nullptr;

}  // namespace

TCourse PlayCourse(const std::function<void()>& onFrame, int maxPresents) {
    TCourseScript script{&onFrame, maxPresents, {}};
    activeScript = &script;
    HeadlessSetHook([](HeadlessPoint point) {
        if (point == HeadlessPoint::Present) activeScript->AfterPresent();
    });
    script.course.exitCode = HeadlessRun([] { RunFrameLoop(); });
    HeadlessSetHook(nullptr);
    activeScript = nullptr;
    return script.course;
}
