// The key state: press counters and held flags by virtual-key code, and the close-box flag.
// Relies on the backend to deliver window events through the input_state.h calls.
#include "platform/input.h"

#include <array>

#include "backend.h"
#include "input_state.h"

namespace {

std::array<int, kKeyCount> pressCounts{};
std::array<bool, kKeyCount> held{};
bool closePending = false;
// The first key that went down since the last clearing: the one WaitAnyKey takes.
int firstPress = -1;

bool ValidCode(int code) { return code >= 0 && code < kKeyCount; }

}  // namespace

// A repeat never counts nor marks a key held: a key held through a clearing stays released until
// it really goes down again.
void InputKeyDown(int code, bool isRepeat) {
    if (!ValidCode(code) || isRepeat) return;
    held[code] = true;
    ++pressCounts[code];
    if (firstPress < 0) firstPress = code;
}

void InputKeyUp(int code) {
    if (ValidCode(code)) held[code] = false;
}

void InputCloseClicked() { closePending = true; }

void InputReset() {
    pressCounts.fill(0);
    held.fill(false);
    firstPress = -1;
}

int KeyPressCount(int code) {
    backend::PumpEvents();
    if (!ValidCode(code)) return 0;
    int count = pressCounts[code];
    pressCounts[code] = 0;
    return count;
}

int KeyHeld(int code) {
    backend::PumpEvents();
    return ValidCode(code) && held[code] ? 1 : 0;
}

void ClearKeyStates() {
    backend::PumpEvents();
    InputReset();
}

int WaitAnyKey() {
    ClearKeyStates();
    for (;;) {
        backend::PumpEvents();
        if (firstPress >= 0) {
            int code = firstPress;
            firstPress = -1;
            if (pressCounts[code] > 0) --pressCounts[code];
            return code;
        }
        backend::WaitForEvents();
    }
}

bool TerminateRequested() {
    backend::PumpEvents();
    bool requested = closePending;
    closePending = false;
    return requested;
}
