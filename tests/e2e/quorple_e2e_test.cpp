// quorple as a player starts it, in a real X window under real keys, judged by screen, caption,
// best-score file and exit code. Relies on the e2e fixture and the headless layer's drawing.
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "e2e_fixture.h"
#include "screen_text.h"
#include "platform/display.h"
#include "platform/headless.h"
#include "platform/image.h"

namespace {

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;
constexpr int kAreaWidth = 64;
constexpr int kAreaHeight = 48;
constexpr uint32_t kBlack = 0xFF000000u;
const char* const kCaptionStart = "QXT#32: 'Quorple' by ";

// The menu as the platform's font draws it, with `label` behind "5) Graphics: ".
std::vector<uint32_t> ExpectedMenu(const std::string& label) {
    HeadlessReset();
    OpenDisplay(kFrameWidth, kFrameHeight, 0, 60, 0);
    ClearFrame();
    DrawString("1) Window (original)", 8, 8);
    DrawString("2) Window  (640x480)", 8, 24);
    DrawString("3) Fullscreen  (4:3)", 8, 40);
    DrawString("4) Fullscreen (16:9)", 8, 56);
    DrawString("5) Graphics: " + label, 8, 72);
    const uint32_t* pixels = BackBufferPixels();
    return std::vector<uint32_t>(pixels, pixels + kFrameWidth * kFrameHeight);
}

// A stage screen as the game draws it into the play area: the picture, with or without the
// blinking prompt over it.
std::vector<uint32_t> ExpectedStageScreen(const std::string& sheet, int frame, bool prompt) {
    HeadlessReset();
    OpenDisplay(kFrameWidth, kFrameHeight, 0, 60, 0);
    TImagePtr screens = LoadFrameStrip(sheet, kAreaWidth, kAreaHeight, 0, 28, kImageMasked);
    std::vector<uint32_t> area(kAreaWidth * kAreaHeight, kBlack);
    if (!screens) return area;
    ClearFrame();
    DrawFrame(screens, 0, 0, frame);
    if (prompt) DrawFrame(screens, 0, 0, 5);
    for (int y = 0; y < kAreaHeight; ++y)
        for (int x = 0; x < kAreaWidth; ++x)
            area[y * kAreaWidth + x] = BackBufferPixels()[y * BackBufferWidth() + x];
    return area;
}

bool SameAs(const TShot& shot, const std::vector<uint32_t>& expected) {
    return shot.width == kFrameWidth && shot.height == kFrameHeight && shot.pixels == expected;
}

int NonBlack(const TShot& shot, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) count += shot.At(x, y) != kBlack;
    return count;
}

// The play area stretched over the whole picture in whole blocks (10 × 10 on 640 × 480): every
// block one colour, and most of them drawn.
bool FillsWithBlocks(const TShot& shot) {
    if (shot.width % kAreaWidth || shot.height % kAreaHeight) return false;
    const int blockWidth = shot.width / kAreaWidth, blockHeight = shot.height / kAreaHeight;
    int drawn = 0;
    for (int by = 0; by < kAreaHeight; ++by)
        for (int bx = 0; bx < kAreaWidth; ++bx) {
            uint32_t colour = shot.At(bx * blockWidth, by * blockHeight);
            for (int y = 0; y < blockHeight; ++y)
                for (int x = 0; x < blockWidth; ++x)
                    if (shot.At(bx * blockWidth + x, by * blockHeight + y) != colour) return false;
            drawn += colour != kBlack;
        }
    return drawn > kAreaWidth * kAreaHeight / 2;
}

bool ScaledTenTimes(const TShot& shot) {
    return shot.width == kFrameWidth && shot.height == kFrameHeight && FillsWithBlocks(shot);
}

// The 640 × 480 frame with the play area squeezed to 540 × 480 between black bars of 50 pixels,
// stretched over the whole picture: the bars black, each play-area pixel a block 8.4375 frame
// pixels wide and 10 high (checked around the block's middle, clear of rounding at its edges),
// and the picture reaching both bars.
bool SqueezedBetweenBarsStretched(const TShot& shot) {
    const double sx = shot.width / double(kFrameWidth), sy = shot.height / double(kFrameHeight);
    const int bar = static_cast<int>(50 * sx + 0.5), farBar = static_cast<int>(590 * sx + 0.5);
    if (NonBlack(shot, 0, 0, bar, shot.height) + NonBlack(shot, farBar, 0, shot.width, shot.height))
        return false;
    const double blockWidth = 540 * sx / kAreaWidth;
    const int blockHeight = static_cast<int>(10 * sy), reach = std::max(0, int(blockWidth / 2) - 2);
    for (int by = 0; by < kAreaHeight; ++by)
        for (int bx = 0; bx < kAreaWidth; ++bx) {
            int middle = static_cast<int>(50 * sx + (bx + 0.5) * blockWidth);
            uint32_t colour = shot.At(middle, by * blockHeight + blockHeight / 2);
            for (int y = 1; y < blockHeight - 1; ++y)
                for (int x = middle - reach; x <= middle + reach; ++x)
                    if (shot.At(x, by * blockHeight + y) != colour) return false;
        }
    return NonBlack(shot, bar, 0, bar + 2, shot.height) > shot.height &&
           NonBlack(shot, farBar - 2, 0, farBar, shot.height) > shot.height;
}

bool SqueezedBetweenBars(const TShot& shot) {
    return shot.width == kFrameWidth && shot.height == kFrameHeight &&
           SqueezedBetweenBarsStretched(shot);
}

// The play area unscaled in the top-left corner, everything else black.
bool UnscaledInCorner(const TShot& shot) {
    if (shot.width != kFrameWidth || shot.height != kFrameHeight) return false;
    int outside = NonBlack(shot, kAreaWidth, 0, kFrameWidth, kFrameHeight) +
                  NonBlack(shot, 0, kAreaHeight, kAreaWidth, kFrameHeight);
    int inside = NonBlack(shot, 0, 0, kAreaWidth, kAreaHeight);
    return outside == 0 && inside > kAreaWidth * kAreaHeight / 2;
}

// The stage screen, ten times, with or without its prompt.
bool ShowsStageScreen(const TShot& shot, const std::vector<uint32_t>& plain,
                      const std::vector<uint32_t>& prompted) {
    if (shot.width != kFrameWidth || shot.height != kFrameHeight) return false;
    bool asPlain = true, asPrompted = true;
    for (int y = 0; y < kAreaHeight; ++y)
        for (int x = 0; x < kAreaWidth; ++x) {
            uint32_t seen = shot.At(x * 10 + 5, y * 10 + 5);
            asPlain = asPlain && seen == plain[y * kAreaWidth + x];
            asPrompted = asPrompted && seen == prompted[y * kAreaWidth + x];
        }
    return asPlain || asPrompted;
}

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::vector<unsigned char> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

std::vector<unsigned char> FloatBytes(float value) {
    std::vector<unsigned char> bytes(4);
    std::memcpy(bytes.data(), &value, 4);  // the machine is little-endian, as the file is
    return bytes;
}

class QuorpleEndToEnd : public EndToEnd {
protected:
    void LaunchQuorple(const std::function<void(const std::string&)>& prepare = {},
                       const std::vector<std::string>& environment = {}) {
        Launch("quorple", kFrameWidth, kFrameHeight, prepare, environment);
    }

    // Waits for the menu with that label, the rest exactly as the menu draws it.
    void ExpectMenu(const std::string& label) {
        std::vector<uint32_t> expected = ExpectedMenu(label);
        ExpectScreen("menu with \"5) Graphics: " + label + "\"",
                     [&](const TShot& shot) { return SameAs(shot, expected); });
    }

    // Chooses a menu line and follows the program to its second window.
    void Choose(const std::string& key) {
        XWindowId menu = window.id;
        server->Tap(key);
        window = NextWindow(menu);
    }

    void ExpectVariant(const std::string& key, const std::string& picture,
                       bool (*shows)(const TShot&));

    std::string HiscorePath() const { return Folder() + "/data/hiscore.dat"; }
};

TEST_F(QuorpleEndToEnd, MenuShowsItsFiveLinesAndKeyFiveStepsTheGraphicsLabel) {
    LaunchQuorple();
    if (IsSkipped() || HasFailure()) return;
    ExpectMenu("D3D7");
    EXPECT_EQ(window.width, kFrameWidth) << Evidence("menu-size");
    EXPECT_EQ(window.height, kFrameHeight) << Evidence("menu-size");
    EXPECT_EQ(server->Caption(window.id).rfind(kCaptionStart, 0), 0u)
        << "caption of the menu window: " << server->Caption(window.id) << Evidence("caption");
    for (const char* label : {"D3D9 ", "OGL2D", "AUTO", "D3D7"}) {
        server->Tap("5");
        ExpectMenu(label);
    }
    // Escape in the menu ends the program at once.
    ExpectExitWhileHeld("Escape");
}

// Chooses a display variant in the menu and expects its picture in the game's window.
void QuorpleEndToEnd::ExpectVariant(const std::string& key, const std::string& picture,
                                    bool (*shows)(const TShot&)) {
    LaunchQuorple();
    if (IsSkipped() || HasFailure()) return;
    ExpectMenu("D3D7");
    Choose(key);
    if (HasFailure()) return;
    ExpectScreen(picture, shows);
    EXPECT_EQ(window.width, kFrameWidth) << Evidence("size");
    EXPECT_EQ(window.height, kFrameHeight) << Evidence("size");
    EXPECT_EQ(server->Caption(window.id).rfind(kCaptionStart, 0), 0u)
        << "caption of the game's window: " << server->Caption(window.id) << Evidence("caption");
    ExpectExitWhileHeld("Escape");
}

// On a 640 × 480 screen the full-screen variants fill the screen exactly.
TEST_F(QuorpleEndToEnd, KeyOneShowsThePlayAreaUnscaledInTheCorner) {
    ExpectVariant("1", "the play area unscaled in the corner", UnscaledInCorner);
}
TEST_F(QuorpleEndToEnd, KeyTwoShowsThePlayAreaTenTimesInAWindow) {
    ExpectVariant("2", "the play area as 10 x 10 blocks", ScaledTenTimes);
}
TEST_F(QuorpleEndToEnd, KeyThreeShowsThePlayAreaTenTimesFullScreen) {
    ExpectVariant("3", "the play area as 10 x 10 blocks", ScaledTenTimes);
}
TEST_F(QuorpleEndToEnd, KeyFourShowsThePictureSqueezedBetweenBlackBars) {
    ExpectVariant("4", "the 540-wide picture between bars", SqueezedBetweenBars);
}

TEST_F(QuorpleEndToEnd, EnterStartsAGameWhoseFirstStageChangeRewritesTheBestScore) {
    // A best score of -1.0, with bytes behind it: any score passes it at the first stage change,
    // which must leave exactly the 4 bytes of the score, 0.
    std::vector<unsigned char> stored(8, 0xAA);
    const float minusOne = -1.0f;
    std::memcpy(stored.data(), &minusOne, 4);
    LaunchQuorple([&](const std::string& folder) {
        std::ofstream(folder + "/data/hiscore.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(stored.data()), stored.size());
    });
    if (IsSkipped() || HasFailure()) return;
    ExpectMenu("D3D7");
    Choose("2");
    ExpectScreen("the title", ScaledTenTimes);
    EXPECT_EQ(FileBytes(HiscorePath()), stored)
        << "the title must not touch the best-score file" << Evidence("best-score-on-title");
    // The close box does nothing in quorple: the rest of this test plays on.
    server->RequestClose(window.id);

    std::string sheet = Folder() + "/data/g.png";
    server->Tap("Return");
    ExpectScreen("the opening stage screen", [&, plain = ExpectedStageScreen(sheet, 6, false),
                                              prompted = ExpectedStageScreen(sheet, 6, true)](
                                                 const TShot& shot) {
        return ShowsStageScreen(shot, plain, prompted);
    });
    EXPECT_EQ(FileBytes(HiscorePath()), FloatBytes(0.0f))
        << HiscorePath() << Evidence("best-score-after-stage-change");

    server->Tap("Return");
    ExpectScreen("the first stage's screen", [&, plain = ExpectedStageScreen(sheet, 7, false),
                                              prompted = ExpectedStageScreen(sheet, 7, true)](
                                                 const TShot& shot) {
        return ShowsStageScreen(shot, plain, prompted);
    });
    server->Tap("Return");
    ExpectScreen("play on the first stage", [&, plain = ExpectedStageScreen(sheet, 7, false),
                                             prompted = ExpectedStageScreen(sheet, 7, true)](
                                                const TShot& shot) {
        return ScaledTenTimes(shot) && !ShowsStageScreen(shot, plain, prompted);
    });
    ExpectExitWhileHeld("Escape");
}

// The opening stage screen, with or without its prompt.
std::function<bool(const TShot&)> OpeningStageScreen(const std::string& sheet) {
    return [plain = ExpectedStageScreen(sheet, 6, false),
            prompted = ExpectedStageScreen(sheet, 6, true)](const TShot& shot) {
        return ShowsStageScreen(shot, plain, prompted);
    };
}

// The keypad's Enter is Enter too: on the title it starts a game.
TEST_F(QuorpleEndToEnd, KeypadEnterStartsAGameFromTheTitle) {
    LaunchQuorple();
    if (IsSkipped() || HasFailure()) return;
    ExpectMenu("D3D7");
    Choose("2");
    auto stageScreen = OpeningStageScreen(Folder() + "/data/g.png");
    ExpectScreen("the title", [&](const TShot& shot) {
        return ScaledTenTimes(shot) && !stageScreen(shot);
    });
    server->Tap("KP_Enter");
    ExpectScreen("the opening stage screen", stageScreen);
}

TEST_F(QuorpleEndToEnd, TheSystemsKeyRepeatCountsNoPress) {
    LaunchQuorple();
    if (IsSkipped() || HasFailure()) return;
    server->SetKeyRepeat(100, 20);
    ExpectMenu("D3D7");
    // Held for 600 ms, key 5 repeats some 25 times; only its going down steps the label.
    server->Key("5", true);
    ExpectMenu("D3D9 ");
    std::vector<uint32_t> stepped = ExpectedMenu("D3D9 ");
    for (int look = 0; look < 20 && !HasFailure(); ++look) {
        Pause(30);
        EXPECT_TRUE(SameAs(server->Capture(window), stepped))
            << "key 5 held: the label moved on" << Evidence("label-moved");
    }
    server->Key("5", false);
    ExpectExitWhileHeld("Escape");
}

// A key held through the menu's display change, and when it went down: before the menu could act
// on 2 (the program is stopped meanwhile, however fast it is), or while the new window is being
// made and already has the focus.
struct THeldThroughCase {
    const char* key;
    bool beforeTheMenuActs;
};

void PrintTo(const THeldThroughCase& held, std::ostream* out) {
    *out << held.key << (held.beforeTheMenuActs ? " down before the menu acts"
                                                : " down during the display change");
}

class QuorpleHeldThroughTheMenu : public QuorpleEndToEnd,
                                  public ::testing::WithParamInterface<THeldThroughCase> {
protected:
    // Presses 2 and holds the key, as the case says, and follows the program to the game's new
    // window; false where the program was too quick for the case.
    bool ChooseTwoHolding(const std::string& key, bool beforeTheMenuActs) {
        const XWindowId menu = window.id;
        bool asTheCaseSays = true;
        if (beforeTheMenuActs) {
            kill(program->Pid(), SIGSTOP);
            server->Tap("2");
            server->Key(key, true);
            kill(program->Pid(), SIGCONT);
        } else {
            server->Tap("2");
            asTheCaseSays = PressDuringTheDisplayChange(menu, key);
        }
        window = NextWindow(menu);
        return asTheCaseSays;
    }

    // The key goes down once the new window has the focus, with the server held, so the program
    // stands still: while its menu window still stands it has not read the keys, which it does
    // only once that window is closed. False where the window was gone before the server was held.
    bool PressDuringTheDisplayChange(XWindowId menu, const std::string& key) {
        const auto start = std::chrono::steady_clock::now();
        for (;;) {
            const XWindowId focus = server->FocusedWindow();
            if (focus > 1 && focus != menu && server->WindowOwner(focus) == program->Pid()) break;
            if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(kAppearMs))
                return false;
            Pause(1);
        }
        server->GrabServer();
        const bool changing = server->WindowExists(menu);
        server->Key(key, true);
        server->UngrabServer();
        return changing;
    }
};

// The title stays while the key is held, its repeats reaching the game's new window (the server
// repeats the key pressed last); released and pressed again, the key counts.
TEST_P(QuorpleHeldThroughTheMenu, CountsOnlyOnceReleased) {
    const std::string key = GetParam().key;
    LaunchQuorple();
    if (IsSkipped() || HasFailure()) return;
    server->SetKeyRepeat(100, 20);
    ExpectMenu("D3D7");
    if (!ChooseTwoHolding(key, GetParam().beforeTheMenuActs))
        GTEST_SKIP() << "the program had read the keys before " << key << " could go down";
    auto stageScreen = OpeningStageScreen(Folder() + "/data/g.png");
    auto title = [&](const TShot& shot) { return ScaledTenTimes(shot) && !stageScreen(shot); };
    ExpectScreen("the title with " + key + " held", title);
    for (int look = 0; look < 30 && !HasFailure(); ++look) {
        Pause(50);
        EXPECT_TRUE(title(server->Capture(window)))
            << key << " held since the menu started a game" << Evidence("held-" + key);
    }
    server->Key(key, false);
    // A release and a press in the same millisecond would read as the system's repeat.
    Pause(100);
    server->Tap(key);
    ExpectScreen("the opening stage screen", stageScreen);
}

INSTANTIATE_TEST_SUITE_P(Keys, QuorpleHeldThroughTheMenu,
                         ::testing::Values(THeldThroughCase{"Return", true},
                                           THeldThroughCase{"Return", false}),
                         [](const ::testing::TestParamInfo<THeldThroughCase>& info) {
                             return std::string(info.param.key) +
                                    (info.param.beforeTheMenuActs ? "BeforeTheMenuActs"
                                                                  : "DuringTheDisplayChange");
                         });

// The sound library lists its devices now and then on a thread of its own, which on a busy
// machine takes seconds. Here the listing blocks for good: its configuration, read again when it
// changes, becomes a FIFO that nobody writes. Escape still ends the program at once.
TEST_F(QuorpleEndToEnd, EscapeEndsTheProgramWhileTheSoundDevicesAreBeingListed) {
    // Relative paths resolve in the program's own folder, where it runs.
    LaunchQuorple(
        [](const std::string& folder) { std::ofstream(folder + "/alsa.conf") << "\n"; },
        {"SDL_AUDIODRIVER=alsa", "ALSA_CONFIG_PATH=alsa.conf"});
    if (IsSkipped() || HasFailure()) return;
    ExpectMenu("D3D7");
    Choose("2");
    ExpectScreen("the title, its music playing", ScaledTenTimes);
    const std::string config = Folder() + "/alsa.conf";
    ASSERT_TRUE(std::filesystem::remove(config));
    ASSERT_EQ(mkfifo(config.c_str(), 0600), 0) << config;
    // The listing runs about once a second: long enough for it to be stuck.
    Pause(2500);
    ExpectExitWhileHeld("Escape");
}

TEST_F(QuorpleEndToEnd, ThePointerHidesOverTheGamesWindowOnly) {
    Launch("quorple", 1024, 768);
    if (IsSkipped() || HasFailure()) return;
    ExpectMenu("D3D7");
    server->MovePointer(window.x + kFrameWidth / 2, window.y + kFrameHeight / 2);
    EXPECT_FALSE(server->PointerInvisible()) << "the menu hides no pointer";
    Choose("2");
    ExpectScreen("the title", ScaledTenTimes);
    server->MovePointer(window.x + kFrameWidth / 2, window.y + kFrameHeight / 2);
    bool hidden = false;
    for (int look = 0; look < 100 && !hidden; ++look, Pause(20))
        hidden = server->PointerInvisible();
    EXPECT_TRUE(hidden) << "the pointer still shows over the game's window";
    server->MovePointer(5, 5);  // the bare screen beside the window
    EXPECT_FALSE(server->PointerInvisible()) << "the pointer vanished outside the window";
    ExpectExitWhileHeld("Escape");
}

// Full screen where the screen has no 640 × 480 mode and no window manager runs.
struct TFullScreenCase {
    const char* key;
    int width, height;
};

void PrintTo(const TFullScreenCase& screen, std::ostream* out) {
    *out << "key " << screen.key << " on " << screen.width << " x " << screen.height;
}

class QuorpleFullScreen : public QuorpleEndToEnd,
                          public ::testing::WithParamInterface<TFullScreenCase> {
protected:
    // The menu window, or where it is larger than the screen the part of it on the screen: it
    // starts at the screen's top-left corner, where its text is.
    void ExpectMenuOnScreen(int screenWidth, int screenHeight) {
        if (screenWidth >= kFrameWidth && screenHeight >= kFrameHeight) return ExpectMenu("D3D7");
        std::vector<uint32_t> whole = ExpectedMenu("D3D7");
        TWindowInfo visible{window.id, 0, 0, screenWidth, screenHeight};
        TShot last;
        bool shown = PollScreen(*server, visible, kAppearMs, [&](const TShot& shot) {
            for (int y = 0; y < screenHeight; ++y)
                for (int x = 0; x < screenWidth; ++x)
                    if (shot.At(x, y) != whole[y * kFrameWidth + x]) return false;
            return true;
        }, last);
        EXPECT_TRUE(shown) << "the menu's top-left part; last capture: "
                           << SaveShot(last, ShotName("menu-part"));
        // The window that shows the menu, as it stands now, is the one the choice must leave.
        RefreshWindow();
        EXPECT_EQ(window.x, 0) << Evidence("menu-place");
        EXPECT_EQ(window.y, 0) << Evidence("menu-place");
    }
};

TEST_P(QuorpleFullScreen, CoversTheScreenWithTheWholePictureStretched) {
    const TFullScreenCase& screen = GetParam();
    Launch("quorple", screen.width, screen.height);
    if (IsSkipped() || HasFailure()) return;
    ExpectMenuOnScreen(screen.width, screen.height);
    Choose(screen.key);
    if (HasFailure()) return;
    if (std::string(screen.key) == "3")
        ExpectScreen("the play area in whole blocks over the screen", FillsWithBlocks);
    else
        ExpectScreen("the squeezed picture stretched over the screen",
                     SqueezedBetweenBarsStretched);
    EXPECT_EQ(window.x, 0) << Evidence("place");
    EXPECT_EQ(window.y, 0) << Evidence("place");
    EXPECT_EQ(window.width, screen.width) << Evidence("size");
    EXPECT_EQ(window.height, screen.height) << Evidence("size");
    ExpectExitWhileHeld("Escape");
}

INSTANTIATE_TEST_SUITE_P(
    ScreensWithoutItsMode, QuorpleFullScreen,
    ::testing::Values(TFullScreenCase{"3", 1024, 768}, TFullScreenCase{"4", 1024, 768},
                      TFullScreenCase{"3", 320, 240}, TFullScreenCase{"4", 320, 240}),
    [](const ::testing::TestParamInfo<TFullScreenCase>& info) {
        return std::string("Key") + info.param.key + "On" + std::to_string(info.param.width) +
               "x" + std::to_string(info.param.height);
    });

// A broken sprite sheet, a screen, and how the player dismisses the box that says what is wrong.
struct TErrorBoxCase {
    const char* name;
    bool tooSmall;  // a whole picture of too few cells, else no picture at all
    int screenWidth, screenHeight;
    bool byKey;
    const char* says;
};

void PrintTo(const TErrorBoxCase& box, std::ostream* out) { *out << box.name; }

void WriteBrokenSheet(const std::string& folder, bool tooSmall) {
    const std::string sheet = folder + "/data/g.png";
    if (!tooSmall) {
        std::ofstream(sheet, std::ios::binary) << "not a picture";
        return;
    }
    std::vector<uint32_t> pixels(64 * 480, 0xFF3060A0u);
    ASSERT_TRUE(SavePng(sheet, 64, 480, pixels.data(), false));
}

std::string FileText(const std::string& path) {
    std::vector<unsigned char> bytes = FileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

class QuorpleErrorBox : public QuorpleEndToEnd,
                        public ::testing::WithParamInterface<TErrorBoxCase> {
protected:
    // The program's window that reads `text`, polled for: the game's first window may come and
    // go before the box.
    std::optional<TWindowInfo> WaitForBoxSaying(const std::string& text, std::string& read) {
        auto start = std::chrono::steady_clock::now();
        do {
            std::optional<TWindowInfo> found = server->WaitForWindow(program->Pid(), kAppearMs);
            if (!found) return std::nullopt;
            const TShot shot = server->Capture(*found);
            read = JoinedLines(ReadScreenText({shot.pixels.data(), shot.width, shot.height}));
            if (read == text) return found;
            Pause(20);
        } while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(kAppearMs));
        return std::nullopt;
    }
};

// The box shows the whole message inside the screen, the line on standard error is the same, and
// the program ends with code 1 once the box is dismissed.
TEST_P(QuorpleErrorBox, ShowsTheWholeMessageOnTheScreenUntilDismissedThenEndsWithCodeOne) {
    const TErrorBoxCase& box = GetParam();
    Launch("quorple", box.screenWidth, box.screenHeight,
           [&](const std::string& folder) { WriteBrokenSheet(folder, box.tooSmall); });
    if (IsSkipped() || HasFailure()) return;
    const std::string shown = std::string(box.says) + " Press a key or close this window.";
    std::string read;
    std::optional<TWindowInfo> found = WaitForBoxSaying(shown, read);
    if (found) window = *found;
    ASSERT_TRUE(found) << "no window of the program read \"" << shown << "\"; the last read \""
                       << read << "\"" << Evidence("no-box");
    EXPECT_GE(window.x, 0) << Evidence("box-place");
    EXPECT_GE(window.y, 0) << Evidence("box-place");
    EXPECT_LE(window.x + window.width, box.screenWidth) << Evidence("box-place");
    EXPECT_LE(window.y + window.height, box.screenHeight) << Evidence("box-place");
    EXPECT_EQ(FileText(Folder() + "/output.log"), std::string(box.says) + "\n");
    Pause(200);
    EXPECT_FALSE(program->WaitForExit(0)) << "the program ended before the box was dismissed";
    if (box.byKey) {
        server->Focus(window.id);
        server->Tap("Return");
    } else {
        server->RequestClose(window.id);
    }
    std::optional<int> code = program->WaitForExit(kAppearMs);
    ASSERT_TRUE(code) << "the box was dismissed, the program still runs" << Evidence("no-exit");
    EXPECT_EQ(*code, 1);
}

// A key that went down before the program started, and is held, dismisses nothing: its repeats reach
// the box; released and pressed again, it dismisses the box.
TEST_F(QuorpleErrorBox, AKeyHeldFromBeforeTheBoxDismissesItOnlyOnceReleased) {
    // Down before the program starts, so before the box however fast the program is.
    Launch("quorple", 640, 480, [&](const std::string& folder) {
        WriteBrokenSheet(folder, false);
        server->SetKeyRepeat(100, 20);
        server->Key("Return", true);
    });
    if (IsSkipped() || HasFailure()) return;
    const std::string shown = "quorple: data/g.png: not a PNG image Press a key or close this window.";
    std::string read;
    std::optional<TWindowInfo> found = WaitForBoxSaying(shown, read);
    if (found) window = *found;
    ASSERT_TRUE(found) << "no box read \"" << shown << "\"; the last read \"" << read << "\""
                       << Evidence("no-box");
    server->Focus(window.id);
    Pause(1000);
    EXPECT_FALSE(program->WaitForExit(0)) << "Return held from before dismissed the box";
    server->Key("Return", false);
    Pause(100);
    server->Tap("Return");
    std::optional<int> code = program->WaitForExit(kAppearMs);
    ASSERT_TRUE(code) << "the box was dismissed, the program still runs" << Evidence("no-exit");
    EXPECT_EQ(*code, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Dismissals, QuorpleErrorBox,
    ::testing::Values(
        TErrorBoxCase{"ByAKey", false, 640, 480, true, "quorple: data/g.png: not a PNG image"},
        TErrorBoxCase{"ByTheCloseBox", true, 640, 480, false,
                      "quorple: data/g.png: 64 x 480 pixels hold fewer than 28 cells of 64 x 48"},
        // 36 characters to a line: the message takes three.
        TErrorBoxCase{"OnA320x240Screen", true, 320, 240, true,
                      "quorple: data/g.png: 64 x 480 pixels hold fewer than 28 cells of 64 x 48"}),
    [](const ::testing::TestParamInfo<TErrorBoxCase>& info) {
        return std::string(info.param.name);
    });

// A pipe in place of the title tune: a plain open of it waits for a writer, which left a black
// window deaf to Escape for good. It is refused at once, with the box that says so.
TEST_F(QuorpleErrorBox, APipeInPlaceOfASoundIsRefusedAtOnceWithTheBoxThatSaysSo) {
    Launch("quorple", kFrameWidth, kFrameHeight, [](const std::string& folder) {
        const std::string tune = folder + "/data/b.ogg";
        std::filesystem::remove(tune);
        ASSERT_EQ(mkfifo(tune.c_str(), 0600), 0) << tune;
    });
    if (IsSkipped() || HasFailure()) return;
    const std::string says = "quorple: data/b.ogg: a pipe, not a file";
    const std::string shown = says + " Press a key or close this window.";
    std::string read;
    std::optional<TWindowInfo> found = WaitForBoxSaying(shown, read);
    if (found) window = *found;
    ASSERT_TRUE(found) << "no box read \"" << shown << "\"; the last read \"" << read << "\""
                       << Evidence("no-box");
    server->Focus(window.id);
    // A line about the audio device may come first: the sounds are loaded once it is opened.
    const std::string output = FileText(Folder() + "/output.log");
    EXPECT_TRUE(output.size() >= says.size() + 1 &&
                output.compare(output.size() - says.size() - 1, std::string::npos, says + "\n") == 0)
        << output;
    server->Tap("Escape");
    std::optional<int> code = program->WaitForExit(kAppearMs);
    ASSERT_TRUE(code) << "the box was dismissed, the program still runs" << Evidence("no-exit");
    EXPECT_EQ(*code, 1);
}

}  // namespace
