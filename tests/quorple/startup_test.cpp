// Start-up and the title: the objects the game creates, the colour keys read through the back
// buffer, the order of the start, the title's moving parts, its prompt and Enter, and the file at
// fault named when the sheet or a sound can't be had. Relies on stage_support.h.
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>

#include "stage_support.h"

namespace {

class StartupTest : public QuorpleTest {};

// The tunes loop and the effects play once; every cut has the frames the game draws, the screens'
// last one (the cloud layer) included.
TEST_F(StartupTest, CreatesTheFourCutsAndTheFiveSounds) {
    ASSERT_TRUE(StandardSheet().Save());
    SetUpGameObjects();
    struct Sound { const TSoundPtr& sound; const char* path; bool loops; };
    const Sound sounds[] = {{pickupSound, "data/0.ogg", false}, {jumpSound, "data/1.ogg", false},
                            {landSound, "data/2.ogg", false},   {titleMusic, "data/b.ogg", true},
                            {gameMusic, "data/g.ogg", true}};
    for (const Sound& s : sounds) {
        ASSERT_TRUE(s.sound) << s.path;
        EXPECT_EQ(s.sound->path, s.path);
        EXPECT_EQ(s.sound->loops, s.loops) << s.path;
    }
    struct Cut { const TImagePtr& strip; TCut cell; int frames; };
    for (const Cut& c : {Cut{digitsStrip, kDigitsCut, 64}, Cut{heroStrip, kHeroCut, 32},
                         Cut{screenStrip, kScreenCut, 28}, Cut{tileStrip, kTileCut, 64}}) {
        ASSERT_TRUE(c.strip);
        EXPECT_EQ(c.strip->Width(), c.cell.width);
        EXPECT_EQ(c.strip->Height(), c.cell.height);
        EXPECT_EQ(c.strip->FrameCount(), c.frames) << c.cell.width << " x " << c.cell.height;
    }
}

// One black pixel in a painted frame of each cut lets the colour beneath show through.
TEST_F(StartupTest, BlackPixelsOfTheSheetAreHolesInEveryCut) {
    constexpr uint32_t kBeneath = 0xFF405060u;
    constexpr uint32_t kPainted = 0xFF0000FFu;
    struct Cut { const TImagePtr& strip; TCut cell; int frame; };
    const Cut cuts[] = {{digitsStrip, kDigitsCut, 5}, {heroStrip, kHeroCut, 16},
                        {screenStrip, kScreenCut, 2}, {tileStrip, kTileCut, 24}};
    TestSheet sheet = StandardSheet();
    for (const Cut& c : cuts) {
        sheet.FillFrame(c.cell, c.frame, kPainted);
        sheet.SetFramePixel(c.cell, c.frame, 2, 3, kBlack);
    }
    ASSERT_TRUE(sheet.Save());
    SetUpGameObjects();
    for (const Cut& c : cuts) {
        PaintBackBuffer(100, 100, 64, 48, kBeneath);
        DrawFrame(c.strip, 100, 100, c.frame);
        EXPECT_EQ(PixelAt(102, 103), kBeneath) << c.cell.width << " x " << c.cell.height;
        EXPECT_EQ(PixelAt(103, 103), kPainted) << c.cell.width << " x " << c.cell.height;
    }
}

TEST_F(StartupTest, ColourKeysAreTheSheetsTopRowAsDrawn) {
    TestSheet sheet = StandardSheet();
    sheet.SetKey(4, kBlack);  // transparent in a sheet without alpha: reads the black beneath
    ASSERT_TRUE(sheet.Save());
    SetUpGameObjects();
    for (int key = 0; key < 25; ++key)
        EXPECT_EQ(static_cast<uint32_t>(colorKeys[key]), key == 4 ? kBlack : KeyColor(key)) << key;
}

TEST_F(StartupTest, AFullyTransparentKeyOfASheetWithAlphaReadsBlack) {
    TestSheet sheet = StandardSheet();
    sheet.SetKey(2, 0x00FF8040u);
    ASSERT_TRUE(sheet.Save("data/g.png", true));
    SetUpGameObjects();
    EXPECT_EQ(static_cast<uint32_t>(colorKeys[2]), kBlack);
    EXPECT_EQ(static_cast<uint32_t>(colorKeys[3]), KeyColor(3));
}

// Key 2 and Enter pressed together in the menu: the menu ends, and the Enter doesn't reach the
// title because opening the game's display forgets it. The best-score file appears while the menu
// shows.
TEST_F(StartupTest, StartsInOrderAndReachesTheTitle) {
    ASSERT_TRUE(StandardSheet().Save());
    if (!CopyBuiltSounds()) GTEST_SKIP() << "the sound files aren't built yet";
    std::vector<std::string> soundsAtTheMenu;
    KeyScript script;
    script.At(1, [&] { soundsAtTheMenu = HeadlessSoundLog(); })
        .At(1, [] { WriteFileBytes("data/hiscore.dat", FloatBytes(123456.0f)); })
        .Tap(1, kKey2)
        .Tap(1, kKeyEnter)
        .StopAt(3);
    EXPECT_EQ(RunQuorple(script), kStoppedByScript);

    const auto& types = RegisteredRecordTypes();
    EXPECT_NE(std::find(types.begin(), types.end(), "SPR"), types.end());
    const auto& displays = HeadlessDisplayLog();
    ASSERT_EQ(displays.size(), 2u);
    for (const HeadlessDisplayOpen& display : displays) {
        EXPECT_EQ(display.width, 640);
        EXPECT_EQ(display.height, 480);
        EXPECT_EQ(display.hertz, 60);
        EXPECT_EQ(display.caption.rfind("QXT#32: 'Quorple' by ", 0), 0u) << display.caption;
        EXPECT_GT(display.caption.size(), std::string("QXT#32: 'Quorple' by ").size());
    }
    EXPECT_TRUE(HeadlessPointerHidden());
    EXPECT_TRUE(soundsAtTheMenu.empty()) << "the sounds load but none plays before the title";
    EXPECT_EQ(static_cast<uint32_t>(colorKeys[24]), KeyColor(24));
    EXPECT_EQ(hiscore, 123456) << "the best score is read once the menu is over";
    EXPECT_EQ(playing, 0);
    EXPECT_EQ(SoundCount("data/b.ogg"), 1) << "the title music starts once";
    EXPECT_EQ(animCounter, 2);
}

// The values the game runs on, by name, once a run through the menu (key 2) has shown the title
// twice. The platform starts clean; the game's variables as beforeRun leaves them.
std::map<std::string, double> ValuesAtTheTitle(const std::function<void()>& beforeRun) {
    HeadlessReset();
    ResetQuorpleState();
    beforeRun();
    KeyScript script;
    script.Tap(1, kKey2).StopAt(3);
    EXPECT_EQ(RunQuorple(script), kStoppedByScript);
    return {{"heroX", heroX},
            {"heroY", heroY},
            {"facing", facing},
            {"animCounter", animCounter},
            {"airborne", airborne},
            {"fallSpeed", fallSpeed},
            {"stage", stage},
            {"collected", collected},
            {"score", score},
            {"hiscore", hiscore},
            {"timeLeft", timeLeft},
            {"driftCounter", driftCounter},
            {"displayMode", displayMode},
            {"playing", playing},
            {"colorScheme", colorScheme},
            {"musicMuted", musicMuted}};
}

// A game started in a process where another one ran first begins from the same values as one
// started after the reset; with no best-score file, the best is the reset's too.
TEST_F(StartupTest, StartsFromTheInitialValuesWhateverAGameBeforeItLeft) {
    ASSERT_TRUE(StandardSheet().Save());
    if (!CopyBuiltSounds()) GTEST_SKIP() << "the sound files aren't built yet";
    const auto fromTheReset = ValuesAtTheTitle([] {});
    const auto afterAnotherGame = ValuesAtTheTitle([] {
        heroX = heroY = 123;
        facing = airborne = playing = musicMuted = 1;
        animCounter = driftCounter = 777;
        fallSpeed = 1.5f;
        stage = 6;
        collected = 12;
        score = 40000;
        hiscore = 7;
        timeLeft = 99;
        displayMode = 1;
        colorScheme = 3;
    });
    EXPECT_EQ(afterAnotherGame, fromTheReset);
}

TEST_F(StartupTest, EscapeHeldAtThePassHeadEndsTheProgram) {
    ASSERT_TRUE(StandardSheet().Save());
    if (!CopyBuiltSounds()) GTEST_SKIP() << "the sound files aren't built yet";
    KeyScript script;
    script.Tap(1, kKey1).Down(3, kKeyEscape).StopAt(10);
    EXPECT_EQ(RunQuorple(script), 0);
    EXPECT_EQ(HeadlessPresentCount(), 3);
}

// The title picture is opaque from its row 6 down, but for columns 28 to 35, which leave the left
// half of the first decoration (x 28 to 43) in sight.
class TitlePassTest : public QuorpleTest {
protected:
    static constexpr uint32_t kPrompt = 0xFF00FFFFu;
    static constexpr uint32_t kPicture = 0xFFC08040u;

    void SetUp() override {
        QuorpleTest::SetUp();
        TestSheet sheet = StandardSheet();
        sheet.SetFramePixel(kScreenCut, 5, 10, 40, kPrompt);
        for (int y = 6; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                if (x < 28 || x > 35) sheet.SetFramePixel(kScreenCut, 2, x, y, kPicture);
        ASSERT_TRUE(sheet.Save());
        SetUpGameObjects();
    }

    // The first row from `fromRow` down in column x that shows this colour; -1 for none.
    static int FirstRowOf(int x, uint32_t argb, int fromRow = 0) {
        for (int y = fromRow; y < 48; ++y)
            if (PixelAt(x, y) == argb) return y;
        return -1;
    }
};

// Each decoration and the picture bob by up to a pixel on a phase of its own: the top rows below
// follow the sines of (c - 8) * 9, c * 4, (c - 24) * 9 and (c - 32) * 9 at these frame counts and
// no other phase. The first decoration lies under the picture (column 40 turns to the picture at
// the picture's top row), the other two over it; the figure takes walk frame (c / 4 & 3) + 16.
TEST_F(TitlePassTest, DecorationsAndPictureBobAndTheFigureWalks) {
    struct Case { int32_t c; int first, picture, second, third, walkFrame; };
    const Case cases[] = {{0, 1, 0, 15, 12, 16}, {8, 2, 1, 13, 12, 18}, {9, 2, 1, 13, 11, 18},
                          {31, 2, 1, 15, 11, 19}, {52, 3, 0, 13, 11, 17}};
    for (const Case& k : cases) {
        SCOPED_TRACE("animCounter " + std::to_string(k.c));
        ClearFrame();
        animCounter = k.c;
        TitlePass();
        EXPECT_EQ(FirstRowOf(30, HeroColor(20)), k.first);
        EXPECT_EQ(FirstRowOf(40, HeroColor(20)), k.first);
        EXPECT_EQ(FirstRowOf(40, kPicture), 6 + k.picture);
        EXPECT_EQ(FirstRowOf(5, HeroColor(20)), k.second);
        EXPECT_EQ(FirstRowOf(50, HeroColor(20), 8), k.third) << "below the best score's digits";
        EXPECT_EQ(PixelAt(32, 38), HeroColor(k.walkFrame));
    }
}

// The prompt shows for 16 frames and hides for 16, by the frame counter.
TEST_F(TitlePassTest, ThePromptBlinksWithTheFrameCounter) {
    for (int32_t c : {15, 16, 31, 32}) {
        ClearFrame();
        animCounter = c;
        TitlePass();
        EXPECT_EQ(PixelAt(10, 40) == kPrompt, (c & 16) != 0) << c;
    }
    EXPECT_EQ(SoundCount("data/b.ogg"), 1) << "the title music starts once";
}

TEST_F(TitlePassTest, EnterStartsAGameFromItsOpeningValues) {
    stage = 5;
    score = 1234;
    TitlePass();
    EXPECT_EQ(playing, 0);
    HeadlessTapKey(kKeyEnter);
    TitlePass();
    EXPECT_EQ(playing, 1);
    EXPECT_EQ(collected, 50);
    EXPECT_EQ(timeLeft, 9);
    EXPECT_EQ(stage, 0);
    EXPECT_EQ(score, 0);
    EXPECT_EQ(SoundCount("data/0.ogg"), 1);
}

struct FaultCase {
    const char* name;
    void (*prepare)();
    const char* says;  // the file at fault and what is wrong with it
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

void WriteFile(const char* path, const char* text) { std::ofstream(path, std::ios::binary) << text; }
void NoSheet() {}
void NotAPng() {
    std::filesystem::create_directories("data");
    WriteFile("data/g.png", "not a picture");
}
void TooFewScreens() { ASSERT_TRUE(TestSheet(64, 480).Save()); }  // 10 cells of 64 × 48
void NoSounds() { ASSERT_TRUE(StandardSheet().Save()); }
// A FIFO that no one writes: the load must not wait for a writer.
void FifoInPlaceOfTheSheet() {
    std::filesystem::create_directories("data");
    ASSERT_EQ(mkfifo("data/g.png", 0644), 0);
}
void FifoInPlaceOfASound() {
    ASSERT_TRUE(StandardSheet().Save());
    ASSERT_EQ(mkfifo("data/0.ogg", 0644), 0);
}
void BadLandingSound() {
    ASSERT_TRUE(StandardSheet().Save());
    if (!CopyBuiltSounds()) GTEST_SKIP() << "the sound files aren't built yet";
    WriteFile("data/2.ogg", "OggS but not really");
}

class FaultTest : public StartupTest, public ::testing::WithParamInterface<FaultCase> {};

// One line on standard error, the same as the box shows.
TEST_P(FaultTest, EndsAtStartWithOneLineNamingTheFile) {
    GetParam().prepare();
    if (IsSkipped() || HasFatalFailure()) return;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunQuorple(KeyScript().StopAt(5)), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), std::string(GetParam().says) + "\n");
    EXPECT_EQ(HeadlessLastError(), GetParam().says);
    EXPECT_EQ(HeadlessDisplayLog().size(), 1u) << "the menu never shows";
    EXPECT_EQ(HeadlessPresentCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FaultTest,
    ::testing::Values(
        FaultCase{"MissingSheet", NoSheet, "quorple: data/g.png: the file is missing"},
        FaultCase{"SheetNotAPng", NotAPng, "quorple: data/g.png: not a PNG image"},
        FaultCase{"SheetTooSmallForTheScreens", TooFewScreens,
                  "quorple: data/g.png: 64 x 480 pixels hold fewer than 28 cells of 64 x 48"},
        FaultCase{"FifoInPlaceOfTheSheet", FifoInPlaceOfTheSheet,
                  "quorple: data/g.png: a pipe, not a file"},
        FaultCase{"MissingSound", NoSounds, "quorple: data/0.ogg: the file is missing"},
        FaultCase{"FifoInPlaceOfASound", FifoInPlaceOfASound, "quorple: data/0.ogg: a pipe, not a file"},
        FaultCase{"UndecodableSound", BadLandingSound,
                  "quorple: data/2.ogg: not a whole Ogg Vorbis stream"}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

}  // namespace
