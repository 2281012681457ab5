// The frame of every end-to-end test: own X server, program copied apart, window, checks that
// save a capture when they fail. Relies on x_session.h and GoogleTest.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "x_session.h"

// Under ThreadSanitizer the programs run several times slower, and every wait stretches with them.
#ifndef ARCADE_E2E_SLOWDOWN
#define ARCADE_E2E_SLOWDOWN 1
#endif
constexpr int kSlowdown = ARCADE_E2E_SLOWDOWN;
// Time allowed for a window or a picture to appear; generous for a loaded CI machine, and only
// spent when something is wrong, since every wait polls.
constexpr int kAppearMs = 15000 * kSlowdown;

class EndToEnd : public ::testing::Test {
protected:
    // Starts an X server of that size and the program in it, and waits for its first window;
    // skips the test when no X server can be started. `prepare` may put files into the program's
    // folder before it starts.
    void Launch(const std::string& program, int screenWidth, int screenHeight,
                const std::function<void(const std::string& folder)>& prepare = {},
                const std::vector<std::string>& environment = {});
    // The program's next window other than `previous`, focused for keys.
    TWindowInfo NextWindow(XWindowId previous);
    // Polls the window's picture until `holds`; on a timeout fails, saving the last capture.
    // Returns that capture. Once the picture holds, `window` is the program's window as it stands
    // then: a renderer may replace the window it first showed.
    TShot ExpectScreen(const std::string& what, const std::function<bool(const TShot&)>& holds,
                       int timeoutMs = kAppearMs);
    // The program's topmost window now, focused.
    void RefreshWindow();
    // Holds the key down until the program ends, then releases it; expects exit code 0.
    void ExpectExitWhileHeld(const std::string& keysym);
    // Expects the program to end by itself with exit code 0.
    void ExpectExitCodeZero(const std::string& after);
    // For a failure's message on a program that should have ended: which window has the focus,
    // and where its threads' stacks and its output were left.
    std::string StateOfTheProgram();
    // For a failure's message: the window captured now and saved; "capture: <path>".
    std::string Evidence(const std::string& what);
    // A name for captures: the test's own, then `what`.
    std::string ShotName(const std::string& what) const;
    // The folder holding the program's copy and its data.
    std::string Folder() const;

    std::unique_ptr<TXServer> server;
    std::unique_ptr<TProgram> program;
    TWindowInfo window;
    std::string programPath;
};
