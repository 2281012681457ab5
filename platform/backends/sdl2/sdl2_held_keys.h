// The held-key gate's rules on plain values: which X keys stay ignored since a display opened, and
// which key event to drop. Takes X keycodes, server times and request serials; no SDL, no Xlib.
//
// Why: SDL forgets its key state with the old window, so the system's repeats of a key held
// through a display change would reach the new display as fresh presses.
//
// The rules, fed in the order X generated the events:
//   reading    as a display opens, the keys down are read at one X request; they are ignored (no
//              press, not held) until really released.
//   window     only key events to the display's own window count. Those to a window already gone
//              (the old display's) make no key event of SDL's, and the reading already tells what
//              they did: they are passed over.
//   2 ms rule  the system's repeat shows up as a release and a press of the same keycode whose
//              server times differ by less than 2 ms (SDL's own test for it). So a release of an
//              ignored key stays undecided until the next key event: a press of the same key
//              within 2 ms makes it a repeat and the key stays ignored, anything else ends it.
//   focus      X reports the keys down as the window gets the keyboard focus. An ignored key up in
//              that report was released meanwhile and leaves the gate. A report that X made before
//              the reading tells of the time before the display opened, and is superseded by it:
//              on a display change every key down by then was pressed to the old display. Only on
//              the program's first display does such a report count, since no earlier display of
//              the program had those keys: a key pressed once its window had the focus is a press
//              to it, even before the reading.
#pragma once

#include <array>

namespace sdl2 {

// X keycodes run from 8 to 255.
constexpr int kX11KeycodeCount = 256;
using TX11Keys = std::array<bool, kX11KeycodeCount>;

class THeldKeyGate {
public:
    // The display of X window `window` opens: `down` are the keys down as read by the X request
    // numbered `readSerial`. `firstDisplay` lets focus reports older than the reading count (see
    // the rules above).
    void Open(unsigned long window, const TX11Keys& down, unsigned long readSerial,
              bool firstDisplay);
    // A key press or release to X window `window`, at that server time: whether the key event
    // made from it is to be dropped.
    bool DropsKeyEvent(unsigned long window, int keycode, bool pressed, unsigned long time);
    // X's report of the keys down as the window got the focus; `serial` is the last X request the
    // server had handled when it made the report.
    void FocusReport(const TX11Keys& down, unsigned long serial);

private:
    void SettleRelease(int keycode, bool pressed, unsigned long time);

    unsigned long window_ = 0;
    TX11Keys ignored_{};
    unsigned long readSerial_ = 0;
    bool firstDisplay_ = false;
    // A release of an ignored key, real unless the system's repeat made it up: then a press of
    // the same key within 2 ms follows at once.
    int releasedKey_ = -1;
    unsigned long releaseTime_ = 0;
};

}  // namespace sdl2
