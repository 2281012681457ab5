// quorple's main routine: the first window, the program-wide objects, the display menu, the
// game's display and the colour keys. Relies on the platform layer and on state.h.
#include <string>

#include "routines.h"
#include "state.h"

namespace {

const char* const kCaption = "QXT#32: 'Quorple' by the Quorple crew (quorple@example.invalid)";
const char* const kRendererLabels = "D3D7 D3D9  OGL2D AUTO";
const char* const kSheetPath = "data/g.png";
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kHertz = 60;

void OpenScreen(int depth) {
    if (!OpenDisplay(kScreenWidth, kScreenHeight, depth, kHertz, 0))
        FatalError("quorple: no 640 x 480 display could be opened");
}

// One line names the file and what is wrong with it, as the layer found it.
[[noreturn]] void FailToLoad(const std::string& path) {
    FatalError("quorple: " + path + ": " + LoadFault());
}

// The game can't run without any of its cuts, so a cut that fails ends it here.
TImagePtr LoadSheetCut(int cellWidth, int cellHeight, int count) {
    TImagePtr cut = LoadFrameStrip(kSheetPath, cellWidth, cellHeight, 0, count, kImageMasked);
    if (!cut) FailToLoad(kSheetPath);
    return cut;
}

TSoundPtr LoadSound(const std::string& path, int flags) {
    TSoundPtr sound = LoadSoundClip(path, flags);
    if (!sound) FailToLoad(path);
    return sound;
}

// Only the chosen slot's renderer is asked for; slot 3 ("AUTO") and a renderer the machine lacks
// keep the platform's default.
void SelectMenuRenderer(int32_t rendererSlot) {
    TRenderer* renderer = nullptr;
    if (rendererSlot == 0) renderer = Direct3D7Renderer();
    else if (rendererSlot == 1) renderer = Direct3D9Renderer();
    else if (rendererSlot == 2) renderer = OpenGLRenderer();
    if (renderer) SelectRenderer(renderer, kDisplayBackBuffer);
}

void DrawMenu(int32_t rendererSlot) {
    ClearFrame();
    DrawString("1) Window (original)", 8, 8);
    DrawString("2) Window  (640x480)", 8, 24);
    DrawString("3) Fullscreen  (4:3)", 8, 40);
    DrawString("4) Fullscreen (16:9)", 8, 56);
    DrawString("5) Graphics: " + Substring(kRendererLabels, rendererSlot * 6, 5), 8, 72);
    PresentFrame(-1);
}

}  // namespace

void QuorpleMain() {
    ResetQuorpleState();
    RegisterRecordType("SPR");
    SetWindowCaption(kCaption);
    OpenScreen(0);
    CreateObjects();
    int32_t rendererSlot = 0;
    int32_t colorDepth = 0;
    RunDisplayMenu(rendererSlot, colorDepth);
    SelectMenuRenderer(rendererSlot);
    OpenScreen(colorDepth);
    HidePointer();
    ReadHiscore();
    ReadColorKeys();
    RunFrameLoop();
}

// Every key is asked once per pass and the tests are independent, so keys pressed between two
// passes combine in the order of the tests. Key 5 steps the slot once however often it was pressed.
void RunDisplayMenu(int32_t& rendererSlot, int32_t& colorDepth) {
    int32_t menuChoice = 0;
    rendererSlot = 0;
    colorDepth = 0;
    while (menuChoice == 0) {
        DrawMenu(rendererSlot);
        if (KeyPressCount(kKey1) != 0) {
            menuChoice = 1;
            displayMode = 2;
        }
        if (KeyPressCount(kKey2) != 0) menuChoice = 2;
        if (KeyPressCount(kKey3) != 0) {
            menuChoice = 3;
            colorDepth = 32;
        }
        if (KeyPressCount(kKey4) != 0) {
            menuChoice = 4;
            displayMode = 1;
            colorDepth = 32;
        }
        if (KeyPressCount(kKey5) != 0) rendererSlot = (rendererSlot + 1) & 3;
        if (KeyPressCount(kKeyEscape) != 0) ExitProgram();
    }
}

void CreateObjects() {
    pickupList = std::make_shared<TList<SPR>>();
    stageMap = TIntGrid(64, 48);
    screenCopy = CreateBlankImage(64, 64, 1, kImageDynamic);
    digitsStrip = LoadSheetCut(5, 7, 64);
    heroStrip = LoadSheetCut(16, 16, 32);
    screenStrip = LoadSheetCut(64, 48, 28);
    tileStrip = LoadSheetCut(8, 8, 64);
    pickupSound = LoadSound("data/0.ogg", 0);
    jumpSound = LoadSound("data/1.ogg", 0);
    landSound = LoadSound("data/2.ogg", 0);
    titleMusic = LoadSound("data/b.ogg", kSoundLoop);
    gameMusic = LoadSound("data/g.ogg", kSoundLoop);
}

// The keys are read back through the back buffer, just below the play area, so that they compare
// equal with pixels of the same sheet colour that later passes draw and read back the same way.
// The display has just opened: black beneath, white drawing colour, scale 1.
void ReadColorKeys() {
    DrawFrame(screenStrip, 0, 48, 0);
    const TPixmapPtr keyRow = CapturePixmap(0, 48, 64, 48);
    for (int32_t i = 0; i < 25; ++i) colorKeys[i] = keyRow->ReadPixel(i, 0);
}
