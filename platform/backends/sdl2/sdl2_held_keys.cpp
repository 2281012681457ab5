// The held-key gate's rules: keys ignored since the display opened, releases told from repeats.
// Relies on nothing but the values it is fed (sdl2_held_keys.h).
#include "sdl2_held_keys.h"

namespace sdl2 {

namespace {

bool ValidKeycode(int keycode) { return keycode >= 0 && keycode < kX11KeycodeCount; }

}  // namespace

void THeldKeyGate::Open(unsigned long window, const TX11Keys& down, unsigned long readSerial,
                        bool firstDisplay) {
    window_ = window;
    ignored_ = down;
    readSerial_ = readSerial;
    firstDisplay_ = firstDisplay;
    releasedKey_ = -1;
}

void THeldKeyGate::SettleRelease(int keycode, bool pressed, unsigned long time) {
    if (releasedKey_ < 0) return;
    bool madeUp = pressed && keycode == releasedKey_ && time - releaseTime_ < 2;
    if (!madeUp) ignored_[releasedKey_] = false;
    releasedKey_ = -1;
}

bool THeldKeyGate::DropsKeyEvent(unsigned long window, int keycode, bool pressed,
                                 unsigned long time) {
    if (window != window_ || !ValidKeycode(keycode)) return false;
    SettleRelease(keycode, pressed, time);
    if (!ignored_[keycode]) return false;
    if (!pressed) {
        releasedKey_ = keycode;
        releaseTime_ = time;
    }
    return true;
}

void THeldKeyGate::FocusReport(const TX11Keys& down, unsigned long serial) {
    // Serials count up from the connection's start; "older" is a signed difference, as X's own.
    const bool olderThanReading = static_cast<long>(serial - readSerial_) < 0;
    if (olderThanReading && !firstDisplay_) return;
    for (int code = 0; code < kX11KeycodeCount; ++code)
        ignored_[code] = ignored_[code] && down[code];
}

}  // namespace sdl2
