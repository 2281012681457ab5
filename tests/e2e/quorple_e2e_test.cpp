// quorple as a player starts it, in a real X window under real keys, judged by screen, caption,
// best-score file and exit code. Relies on the e2e fixture and the headless layer's drawing.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "e2e_fixture.h"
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

// The play area ten times: every 10 × 10 block one colour, and most of them drawn.
bool ScaledTenTimes(const TShot& shot) {
    if (shot.width != kFrameWidth || shot.height != kFrameHeight) return false;
    int drawn = 0;
    for (int by = 0; by < kAreaHeight; ++by)
        for (int bx = 0; bx < kAreaWidth; ++bx) {
            uint32_t colour = shot.At(bx * 10, by * 10);
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 10; ++x)
                    if (shot.At(bx * 10 + x, by * 10 + y) != colour) return false;
            drawn += colour != kBlack;
        }
    return drawn > kAreaWidth * kAreaHeight / 2;
}

// The play area squeezed to 540 × 480 between black bars of 50 pixels: the bars black, each
// play-area pixel a block 8.4375 wide and 10 high (checked around the block's middle, clear of
// rounding at its edges), and the picture reaching both bars.
bool SqueezedBetweenBars(const TShot& shot) {
    if (shot.width != kFrameWidth || shot.height != kFrameHeight) return false;
    if (NonBlack(shot, 0, 0, 50, kFrameHeight) + NonBlack(shot, 590, 0, kFrameWidth, kFrameHeight))
        return false;
    for (int by = 0; by < kAreaHeight; ++by)
        for (int bx = 0; bx < kAreaWidth; ++bx) {
            int middle = 50 + static_cast<int>((bx + 0.5) * 540 / kAreaWidth);
            uint32_t colour = shot.At(middle, by * 10 + 5);
            for (int y = 1; y < 9; ++y)
                for (int x = middle - 2; x <= middle + 2; ++x)
                    if (shot.At(x, by * 10 + y) != colour) return false;
        }
    return NonBlack(shot, 50, 0, 52, kFrameHeight) > kFrameHeight &&
           NonBlack(shot, 588, 0, 590, kFrameHeight) > kFrameHeight;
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
    void LaunchQuorple(const std::function<void(const std::string&)>& prepare = {}) {
        Launch("quorple", kFrameWidth, kFrameHeight, prepare);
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

}  // namespace
