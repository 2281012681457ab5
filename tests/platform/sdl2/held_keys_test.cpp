// The held-key gate's rules, fed event orders as X delivers them: which key events are dropped.
// Relies on sdl2_held_keys.h only: plain keycodes, server times and request serials.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "sdl2_held_keys.h"

namespace {

constexpr int kReturn = 36;
constexpr int kTwo = 11;
constexpr int kEscape = 9;
// The request that read the keys as the display opened; reports before it have smaller serials.
constexpr unsigned long kReading = 500;
// The X windows of the display that opened and of the one it took the place of.
constexpr unsigned long kWindow = 0x400001;
constexpr unsigned long kOldWindow = 0x200001;

enum class TStep { Open, OpenFirst, Press, Release, Focus };

// One step of an event order and, for key events, whether the gate drops the key event.
struct TEventStep {
    TStep step;
    std::vector<int> keys;  // Open: the keys down at the reading; Focus: the keys down then
    int keycode = 0;
    unsigned long time = 0;    // key events: server time in ms
    unsigned long serial = 0;  // Open: the reading's request; Focus: the last request handled
    bool dropped = false;
    unsigned long window = kWindow;  // key events: the window they were sent to
};

TEventStep Open(std::initializer_list<int> down, unsigned long serial = kReading) {
    return {TStep::Open, down, 0, 0, serial, false};
}
TEventStep OpenFirst(std::initializer_list<int> down) {
    return {TStep::OpenFirst, down, 0, 0, kReading, false};
}
TEventStep Press(int keycode, unsigned long time, bool dropped) {
    return {TStep::Press, {}, keycode, time, 0, dropped};
}
TEventStep Release(int keycode, unsigned long time, bool dropped) {
    return {TStep::Release, {}, keycode, time, 0, dropped};
}
TEventStep ToTheOldWindow(TEventStep keyEvent) {
    keyEvent.window = kOldWindow;
    return keyEvent;
}
TEventStep Focus(std::initializer_list<int> down, unsigned long serial) {
    return {TStep::Focus, down, 0, 0, serial, false};
}

struct TGateCase {
    const char* name;
    std::vector<TEventStep> steps;
};

void PrintTo(const TGateCase& gateCase, std::ostream* out) { *out << gateCase.name; }

sdl2::TX11Keys KeysOf(const std::vector<int>& codes) {
    sdl2::TX11Keys keys{};
    for (int code : codes) keys[code] = true;
    return keys;
}

class HeldKeyGateTest : public ::testing::TestWithParam<TGateCase> {};

TEST_P(HeldKeyGateTest, DropsExactlyTheKeyEventsOfKeysHeldSinceTheDisplayOpened) {
    sdl2::THeldKeyGate gate;
    int index = 0;
    for (const TEventStep& step : GetParam().steps) {
        ++index;
        switch (step.step) {
        case TStep::Open:
        case TStep::OpenFirst:
            gate.Open(kWindow, KeysOf(step.keys), step.serial, step.step == TStep::OpenFirst);
            break;
        case TStep::Focus: gate.FocusReport(KeysOf(step.keys), step.serial); break;
        case TStep::Press:
        case TStep::Release:
            EXPECT_EQ(gate.DropsKeyEvent(step.window, step.keycode, step.step == TStep::Press,
                                         step.time),
                      step.dropped)
                << "step " << index << ": the " << (step.step == TStep::Press ? "press" : "release")
                << " of keycode " << step.keycode << " at " << step.time << " ms";
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    EventOrders, HeldKeyGateTest,
    ::testing::Values(
        TGateCase{"RepeatWithin2msStaysIgnored",
                  {Open({kReturn}), Release(kReturn, 1000, true), Press(kReturn, 1001, true),
                   Release(kReturn, 1034, true), Press(kReturn, 1035, true)}},
        TGateCase{"ReleaseAndPress2msApartAreReal",
                  {Open({kReturn}), Release(kReturn, 1000, true), Press(kReturn, 1002, false),
                   Release(kReturn, 1100, false)}},
        TGateCase{"ReleaseThenAnotherKeyEndsTheGate",
                  {Open({kReturn}), Release(kReturn, 1000, true), Press(kTwo, 1001, false),
                   Press(kReturn, 1001, false)}},
        TGateCase{"KeysUpAtTheReadingCount",
                  {Open({kReturn}), Press(kEscape, 900, false), Release(kEscape, 950, false)}},
        TGateCase{"FocusReportWithTheKeyUpEndsTheGate",
                  {Open({kReturn}), Focus({}, kReading + 3), Press(kReturn, 2000, false)}},
        TGateCase{"FocusReportWithTheKeyDownKeepsIt",
                  {Open({kReturn}), Focus({kReturn}, kReading + 3), Release(kReturn, 2000, true),
                   Press(kReturn, 2001, true)}},
        // The key went down to the new window after it took the focus but before the reading: it
        // was pressed while the old display still showed.
        TGateCase{"PressDuringTheDisplayChangeIsIgnored",
                  {Open({kReturn}), Focus({}, kReading - 40), Press(kReturn, 1519, true),
                   Release(kReturn, 2179, true), Press(kReturn, 2180, true)}},
        TGateCase{"PressToTheFirstDisplayOnceFocusedCounts",
                  {OpenFirst({kEscape}), Focus({}, kReading - 40), Press(kEscape, 1519, false)}},
        TGateCase{"KeyHeldFromBeforeTheFirstDisplayIsIgnored",
                  {OpenFirst({kReturn}), Focus({kReturn}, kReading - 40),
                   Release(kReturn, 1000, true), Press(kReturn, 1001, true)}},
        TGateCase{"TwoDisplaysInARowEachReadTheirOwnKeys",
                  {Open({kEscape}), Release(kEscape, 1000, true),
                   Open({kReturn}, kReading + 100), Press(kEscape, 1001, false),
                   Release(kReturn, 1500, true), Press(kReturn, 1501, true)}},
        TGateCase{"AnUndecidedReleaseEndsWithItsDisplay",
                  {Open({kEscape}), Release(kEscape, 1000, true),
                   Open({kEscape, kReturn}, kReading + 100), Press(kTwo, 1001, false),
                   Release(kEscape, 1500, true), Press(kEscape, 1501, true)}},
        // Still queued for the old display's window, gone by now: the reading already told.
        TGateCase{"KeyEventsToTheOldWindowArePassedOver",
                  {Open({kEscape}), ToTheOldWindow(Press(kEscape, 990, false)),
                   ToTheOldWindow(Release(kReturn, 995, false)),
                   Release(kEscape, 1000, true), Press(kEscape, 1001, true)}},
        TGateCase{"KeycodesOutsideTheRangePassUntouched",
                  {Open({kReturn}), Press(-1, 1000, false), Press(300, 1000, false)}}),
    [](const ::testing::TestParamInfo<TGateCase>& info) { return std::string(info.param.name); });

}  // namespace
