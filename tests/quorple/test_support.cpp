// Helpers shared by quorple's tests (see test_support.h).
// Relies on GoogleTest, the headless backend, libpng through the platform and the game library.
#include "test_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <system_error>

// Every pixel starts black, which a sheet saved without alpha shows as transparent, so a fresh
// sheet has no keys and no painted frames.
TestSheet::TestSheet(int width, int height) {
    picture_.width = width;
    picture_.height = height;
    picture_.hasAlpha = false;
    picture_.pixels.assign(static_cast<size_t>(width) * height, kBlack);
}

void TestSheet::SetPixel(int x, int y, uint32_t argb) {
    // Writes outside the sheet are dropped, so a frame whose cell lies past the bottom edge
    // changes nothing.
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return;
    picture_.pixels[static_cast<size_t>(y) * Width() + x] = argb;
}

uint32_t TestSheet::Pixel(int x, int y) const {
    // Unlike SetPixel, this has no bounds check, so the caller keeps x and y inside the sheet.
    return picture_.pixels[static_cast<size_t>(y) * Width() + x];
}

void TestSheet::SetFramePixel(TCut cut, int frame, int x, int y, uint32_t argb) {
    // With the default width 72, kScreenCut fits one cell to a row, so screen frame 16 starts at
    // (0, 768) and its pixel (5, 0) is the sheet's (5, 768).
    SetPixel(FrameX(cut, frame) + x, FrameY(cut, frame) + y, argb);
}

void TestSheet::FillFrame(TCut cut, int frame, uint32_t argb) {
    for (int y = 0; y < cut.height; ++y)
        for (int x = 0; x < cut.width; ++x) SetFramePixel(cut, frame, x, y, argb);
}

bool TestSheet::Save(const std::string& path, bool withAlpha) const {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    std::error_code ignored;
    // A folder that can't be made is not reported here; SavePng's result alone decides the return
    // value.
    if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
    return SavePng(path, Width(), Height(), picture_.pixels.data(), withAlpha);
}

// The green byte is 20 + 9 × key, so key 0 gives 0xFF001405 and key 24 gives 236 in green, still
// below 256; blue 5 keeps every key off black.
uint32_t KeyColor(int key) { return 0xFF000005u | static_cast<uint32_t>(20 + 9 * key) << 8; }
// The red byte is 20 + 6 × frame, so glyph frame 34 gives 224 and stays within the byte.
uint32_t GlyphColor(int frame) { return 0xFF003030u | static_cast<uint32_t>(20 + 6 * frame) << 16; }
uint32_t HeroColor(int frame) { return 0xFF600000u | static_cast<uint32_t>(8 * frame); }
uint32_t TileColor(int frame) { return 0xFF706000u | static_cast<uint32_t>(4 * frame); }

TestSheet StandardSheet() {
    TestSheet sheet;
    // Frames 5 to 34 are three sets of ten digits, which ReadDrawnNumber tells apart by
    // firstFrame.
    for (int frame = 5; frame <= 34; ++frame) sheet.FillFrame(kDigitsCut, frame, GlyphColor(frame));
    for (int frame = 16; frame <= 20; ++frame) sheet.FillFrame(kHeroCut, frame, HeroColor(frame));
    for (int frame = 24; frame <= 40; ++frame) sheet.FillFrame(kTileCut, frame, TileColor(frame));
    for (int key = 0; key < 25; ++key) sheet.SetKey(key, KeyColor(key));
    return sheet;
}

void QuorpleTest::SetUp() {
    // The state is reset before the directory changes, so relative paths such as data/g.png then
    // resolve inside the new temp folder.
    HeadlessReset();
    ResetQuorpleState();
    previousFolder_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "quorple-test-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, which is why the pattern is a mutable string.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    std::filesystem::current_path(folder);
}

void QuorpleTest::TearDown() {
    ResetQuorpleState();
    HeadlessReset();
    // The old directory is restored before remove_all, so the folder is not the working directory
    // while it is deleted.
    std::filesystem::current_path(previousFolder_);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

TSoundPtr SilentSound(const std::string& path, bool loops) {
    auto sound = std::make_shared<TSound>();
    sound->path = path;
    sound->sampleRate = 22050;
    sound->channels = 1;
    sound->loops = loops;
    // 64 zero samples of mono 22050 Hz audio.
    sound->samples.assign(64, 0);
    return sound;
}

int SoundCount(const std::string& path) {
    int count = 0;
    for (const std::string& started : HeadlessSoundLog()) count += started == path ? 1 : 0;
    return count;
}

namespace {

const char* const kSoundNames[] = {"0.ogg", "1.ogg", "2.ogg", "b.ogg", "g.ogg"};

// The shortest built effect under each of the five names, so that the game's own creation loads
// them in a moment; the flags and names come from the game. Files already there are kept.
bool PlaceStandInSounds() {
    // The built 2.ogg is copied under all five names; existing files are skipped, so a test's own
    // FIFO or broken sound stays in place.
    const std::filesystem::path effect = std::filesystem::path(ARCADE_DATA_DIR) / "2.ogg";
    std::error_code error;
    std::filesystem::create_directories("data", error);
    for (const char* name : kSoundNames) {
        const std::filesystem::path to = std::filesystem::path("data") / name;
        if (std::filesystem::exists(to)) continue;
        std::filesystem::copy_file(effect, to, error);
        if (error) return false;
    }
    return true;
}

}  // namespace

void SetUpGameObjects() {
    // The display is opened before CreateObjects, and the colour keys are read only once the
    // objects exist; ClearFrame comes last, so each test starts on a cleared back buffer.
    ASSERT_TRUE(OpenDisplay(640, 480, 0, 60, 0));
    ASSERT_TRUE(PlaceStandInSounds()) << "the sound files aren't built";
    ASSERT_EQ(HeadlessRun(CreateObjects), 0) << HeadlessLastError();
    ReadColorKeys();
    ClearFrame();
}

void CopyBuiltSheet() {
    std::filesystem::create_directories("data");
    std::filesystem::copy_file(std::filesystem::path(ARCADE_DATA_DIR) / "g.png", "data/g.png",
                               std::filesystem::copy_options::overwrite_existing);
}

bool CopyBuiltSounds() {
    const std::filesystem::path built(ARCADE_DATA_DIR);
    std::error_code error;
    std::filesystem::create_directories("data", error);
    for (const char* name : kSoundNames) {
        // Unlike PlaceStandInSounds, this overwrites, and the first failed copy returns false,
        // leaving earlier copies in place.
        std::filesystem::copy_file(built / name, std::filesystem::path("data") / name,
                                   std::filesystem::copy_options::overwrite_existing, error);
        if (error) return false;
    }
    return true;
}

void SetCells(int column, int row, int columns, int rows, int32_t value) {
    // There is no bounds check: the rectangle must lie inside the 64 × 48 grid.
    for (int y = row; y < row + rows; ++y)
        for (int x = column; x < column + columns; ++x) stageMap(x, y) = value;
}

uint32_t PixelAt(int x, int y) { return BackBufferPixels()[static_cast<size_t>(y) * BackBufferWidth() + x]; }

// Column 2 of a glyph, row 3: neighbouring glyphs overlap only in their outer columns.
std::string ReadDrawnNumber(int x, int y, int firstFrame, int count) {
    std::string digits(count, '?');
    for (int i = 0; i < count; ++i) {
        // Digit i counts from the right, and glyphs sit 4 pixels apart; for count 3 the samples
        // fall at x + 2, x - 2 and x - 6.
        const uint32_t pixel = PixelAt(x - 4 * i + 2, y + 3);
        for (int d = 0; d < 10; ++d)
            if (pixel == GlyphColor(firstFrame + d)) digits[count - 1 - i] = static_cast<char>('0' + d);
    }
    return digits;
}

KeyScript& KeyScript::Tap(int present, int code) {
    return At(present, [code] { HeadlessTapKey(code); });
}

KeyScript& KeyScript::Down(int present, int code) {
    return At(present, [code] { HeadlessKeyDown(code); });
}

KeyScript& KeyScript::Up(int present, int code) {
    return At(present, [code] { HeadlessKeyUp(code); });
}

KeyScript& KeyScript::At(int present, std::function<void()> action) {
    // A multimap keeps equal keys in insertion order, so actions for one present run in the order
    // they were given.
    actions_.emplace(present, std::move(action));
    return *this;
}

KeyScript& KeyScript::StopAt(int present) {
    stopAt_ = present;
    return *this;
}

void KeyScript::RunActions(int present) const {
    const auto range = actions_.equal_range(present);
    for (auto it = range.first; it != range.second; ++it) it->second();
}

int RunQuorple(const KeyScript& script) {
    int presents = 0;
    // Only presents are counted; the actions for the stop present still run before HeadlessStop.
    HeadlessSetHook([&script, &presents](HeadlessPoint point) {
        if (point != HeadlessPoint::Present) return;
        ++presents;
        script.RunActions(presents);
        if (presents >= script.StopPresent()) HeadlessStop(kStoppedByScript);
    });
    const int exitCode = HeadlessRun(QuorpleMain);
    // The hook is cleared because it holds references to script and presents, which end when this
    // function returns.
    HeadlessSetHook(nullptr);
    return exitCode;
}
