// The frame of every end-to-end test: server, program, window, and checks with saved captures.
// Relies on x_session.h and GoogleTest.
#include "e2e_fixture.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The time a program gets to end by itself, stretched by the same slowdown factor as kAppearMs.
constexpr int kExitMs = 10000 * kSlowdown;

// The running test's "suite.name". It names the program's staged folder and begins every capture
// name. Parameterized suites and tests carry '/' in their names, and that becomes '_' so the name
// stays one path component.
std::string TestName() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

}  // namespace

// The server starts first because a `prepare` callback may already use it, for example to set key
// repeat or hold a key. GTEST_SKIP and ASSERT_TRUE only return from Launch, so callers must check
// IsSkipped() or HasFailure() themselves.
void EndToEnd::Launch(const std::string& name, int screenWidth, int screenHeight,
                      const std::function<void(const std::string& folder)>& prepare,
                      const std::vector<std::string>& environment) {
    server = std::make_unique<TXServer>();
    if (!server->Start(screenWidth, screenHeight))
        GTEST_SKIP() << "no X server could be started: " << server->Why();
    // Folder() is derived from programPath, so `prepare` and the output log path need this set
    // first.
    programPath = StageProgram(name, TestName());
    if (prepare) prepare(Folder());
    program = std::make_unique<TProgram>();
    ASSERT_TRUE(program->Start(programPath, server->DisplayName(), Folder() + "/output.log",
                               environment))
        << "cannot start " << programPath;
    window = NextWindow(0);
}

// On a timeout it records a failure and returns an empty TWindowInfo. Its id of 0 makes a later
// ExpectScreen fail at once instead of polling.
TWindowInfo EndToEnd::NextWindow(XWindowId previous) {
    std::optional<TWindowInfo> found = server->WaitForWindow(program->Pid(), kAppearMs, previous);
    if (!found) {
        ADD_FAILURE() << "no window of " << programPath << " appeared within " << kAppearMs
                      << " ms; its output is in " << Folder() << "/output.log";
        return TWindowInfo{};
    }
    server->Focus(found->id);
    return *found;
}

TShot EndToEnd::ExpectScreen(const std::string& what,
                             const std::function<bool(const TShot&)>& holds, int timeoutMs) {
    // The last capture is returned whether or not `holds` was met, so a caller can still inspect
    // it.
    TShot last;
    if (window.id == 0) {
        ADD_FAILURE() << "no window to check for: " << what;
        return last;
    }
    if (!PollScreen(*server, window, timeoutMs, holds, last))
        ADD_FAILURE() << "the window never showed " << what << "; last capture: "
                      << SaveShot(last, ShotName(what));
    else
        RefreshWindow();
    return last;
}

// If no window appears within kAppearMs, `window` keeps its previous value.
void EndToEnd::RefreshWindow() {
    std::optional<TWindowInfo> found = server->WaitForWindow(program->Pid(), kAppearMs);
    if (!found) return;
    window = *found;
    server->Focus(window.id);
}

// It refreshes first so the key reaches the window shown now. The release waits until after the
// exit, so the program only ever sees the key go down.
void EndToEnd::ExpectExitWhileHeld(const std::string& keysym) {
    RefreshWindow();
    server->Key(keysym, true);
    ExpectExitCodeZero(keysym + " went down");
    server->Key(keysym, false);
}

void EndToEnd::ExpectExitCodeZero(const std::string& after) {
    std::optional<int> code = program->WaitForExit(kExitMs);
    if (!code) {
        TShot last = server->Capture(window);
        ADD_FAILURE() << programPath << " still runs " << kExitMs << " ms after " << after
                      << "; last capture: " << SaveShot(last, ShotName("no-exit")) << "; "
                      << StateOfTheProgram();
        return;
    }
    EXPECT_EQ(*code, 0) << "exit code of " << programPath << " after " << after;
}

std::string EndToEnd::StateOfTheProgram() {
    const XWindowId focus = server->FocusedWindow();
    // X uses focus values 0 and 1 for no focus and pointer root, so only higher ids are asked for
    // an owner.
    const bool ownFocus = focus > 1 && server->WindowOwner(focus) == program->Pid();
    const std::string stacksPath = Folder() + "/threads.txt";
    std::ofstream(stacksPath) << ThreadStacks(program->Pid());
    std::ostringstream state;
    state << "the keyboard focus is on window 0x" << std::hex << focus << std::dec
          << (ownFocus ? ", the program's" : ", not the program's") << "; its threads' stacks are in "
          << stacksPath << ", its output in " << Folder() << "/output.log";
    return state.str();
}

std::string EndToEnd::Evidence(const std::string& what) {
    return "; capture: " + SaveShot(server->Capture(window), ShotName(what));
}

// Any character other than a letter, digit, '.' or '-' becomes '_', so free text such as `menu
// with "5) Graphics: D3D7"` still gives a usable file name.
std::string EndToEnd::ShotName(const std::string& what) const {
    std::string name = TestName() + "-" + what;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') c = '_';
    return name;
}

// The staged copy's parent folder, which is empty until Launch sets programPath.
std::string EndToEnd::Folder() const {
    return std::filesystem::path(programPath).parent_path().string();
}
