// caverns' main routine: start-up, the frame loop and the end of a game.
// Relies on the platform's display, keys and ticker, and on the routines of every other file.
#include "routines.h"

namespace {

// Escape first; the close box is asked only when Escape was not pressed, so its click stays pending.
bool QuitRequested() {
    if (KeyPressCount(kKeyEscape) != 0) return true;
    return TerminateRequested();
}

// One pass per tick; the ticker's count of missed ticks is ignored, so a slow pass is not made up.
void RunFrameLoop(TTimer& ticker) {
    while (!QuitRequested()) {
        ClearFrame();
        HandleInput();
        UpdateVisibility();
        DrawWorld();
        TBeast::Update();
        // Touches of this pass, the player's and the beasts', all count before the test.
        if (!(light >= 0.0f)) EndRound("YOU LOST");
        PresentFrame(0);
        ticker.Wait();
    }
}

}  // namespace

void CavernsMain() {
    ResetCavernsState();
    RegisterRecordType("TCave");
    RegisterRecordType("TBeast");
    RegisterRecordType("TTT");
    if (!OpenDisplay(800, 600, 0, 60, 0))
        FatalError("caverns: could not open its 800 x 600 window");
    TTimerPtr ticker = CreateTicker(60.0f);
    if (!ticker) FatalError("caverns: could not create its 60 Hz frame ticker");
    BuildSightTrees();
    NewWorld();
    RunFrameLoop(*ticker);
    ExitProgram();
}

void EndRound(const std::string& text) {
    ClearFrame();
    // The message is placed in window pixels, not under the camera offset that DrawWorld set.
    SetDrawOrigin(0, 0);
    SetDrawColor(255, 255, 255);
    SetDrawScale(5, 5);
    DrawString(text, 250, 250);
    SetDrawScale(1, 1);
    PresentFrame(0);
    ClearKeyStates();
    // Any key only dismisses the message, Escape too; a close-box click stays pending meanwhile.
    WaitAnyKey();
    // The camera, the keys' times and the flash go on into the next world.
    ResetRoundState();
    NewWorld();
}
