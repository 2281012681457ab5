// How both programs meet the desktop: no screen at all, and an X server that goes away under
// them. Judged by exit code and standard error. Relies on the e2e fixture.
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <tuple>

#include "e2e_fixture.h"

namespace {

constexpr int kEndMs = 10000 * kSlowdown;

std::string FileText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int LineCount(const std::string& text) {
    int lines = 0;
    for (size_t i = 0; i < text.size(); ++i) lines += text[i] == '\n' || i + 1 == text.size();
    return lines;
}

// Starts the program copied apart with that DISPLAY (empty: unset) and environment changes.
std::unique_ptr<TProgram> StartApart(const std::string& name, const std::string& display,
                                     const std::vector<std::string>& environment,
                                     std::string& logPath) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string folder = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : folder)
        if (c == '/') c = '_';
    std::string path = StageProgram(name, folder);
    logPath = path + ".log";
    auto program = std::make_unique<TProgram>();
    if (!program->Start(path, display, logPath, environment)) return nullptr;
    return program;
}

// No desktop reachable: no DISPLAY, or one naming no server.
using TNoScreenCase = std::tuple<const char*, const char*>;
class NoScreen : public ::testing::TestWithParam<TNoScreenCase> {};

TEST_P(NoScreen, EndsAtOnceWithOneLineSayingWhatToSet) {
    auto [name, display] = GetParam();
    std::string log;
    auto program =
        StartApart(name, display, {"WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"}, log);
    ASSERT_TRUE(program);
    std::optional<int> code = program->WaitForExit(kEndMs);
    ASSERT_TRUE(code) << name << " still runs " << kEndMs << " ms after start without a screen";
    EXPECT_EQ(*code, 1);
    std::string output = FileText(log);
    EXPECT_EQ(LineCount(output), 1) << output;
    EXPECT_NE(output.find("DISPLAY"), std::string::npos) << output;
    EXPECT_NE(output.find("SDL_VIDEODRIVER=dummy"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(
    BothPrograms, NoScreen,
    ::testing::Combine(::testing::Values("quorple", "caverns"),
                       ::testing::Values("", ":987")),
    [](const ::testing::TestParamInfo<TNoScreenCase>& info) {
        return std::string(std::get<0>(info.param)) +
               (*std::get<1>(info.param) ? "_DisplayNamesNoServer" : "_DisplayUnset");
    });

class ProgramCase : public EndToEnd, public ::testing::WithParamInterface<const char*> {};

// Asked for by name, a driver that shows nothing is kept: the program runs, quietly.
using AskedForNoScreen = ProgramCase;
TEST_P(AskedForNoScreen, RunsOnTheDummyDriverWithoutComplaint) {
    std::string log;
    auto program = StartApart(GetParam(), "",
                              {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"},
                              log);
    ASSERT_TRUE(program);
    // Refused, it would end within a few milliseconds; both games run until a key ends them.
    EXPECT_FALSE(program->WaitForExit(1500)) << FileText(log);
    EXPECT_EQ(FileText(log), "");
}

// The server dies under the running program, several times, as it ends by a race.
using LostServer = ProgramCase;
TEST_P(LostServer, EndsWithCodeOneAndAMessageNeverBySignal) {
    const std::string name = GetParam();
    for (int attempt = 0; attempt < 4 && !HasFailure(); ++attempt) {
        Launch(name, 1024, 768);
        if (IsSkipped() || HasFailure()) return;
        auto drawn = [](const TShot& shot) {
            for (uint32_t pixel : shot.pixels)
                if (pixel != 0xFF000000u) return true;
            return false;
        };
        ExpectScreen("a first picture", drawn);
        if (name == "quorple") {  // into the game's own display, with its music playing
            XWindowId menu = window.id;
            server->Tap("2");
            window = NextWindow(menu);
            ExpectScreen("the title", drawn);
        }
        if (HasFailure()) return;
        server->Kill();
        std::optional<int> code = program->WaitForExit(kEndMs);
        ASSERT_TRUE(code) << name << " still runs after its X server was killed (attempt "
                          << attempt + 1 << ")";
        EXPECT_EQ(*code, 1) << "attempt " << attempt + 1 << (*code > 128 ? ": ended by signal " +
                                                                  std::to_string(*code - 128)
                                                            : std::string());
        // One short line of the program's, not Xlib's own report.
        std::string output = FileText(Folder() + "/output.log");
        const std::string lost = "connection to the X server was lost";
        EXPECT_NE(output.find(lost), std::string::npos) << output;
        EXPECT_EQ(output.find(lost), output.rfind(lost)) << "said more than once: " << output;
        EXPECT_EQ(output.find("XIO"), std::string::npos) << output;
    }
}

// Escape pressed the moment the window shows, before the program may have looked at the keys, is
// a press like any other: the program ends.
using EscapeAtOnce = ProgramCase;
TEST_P(EscapeAtOnce, EndsTheProgramEvenAsTheWindowAppears) {
    Launch(GetParam(), 1024, 768);
    if (IsSkipped() || HasFailure()) return;
    ExpectExitWhileHeld("Escape");
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, EscapeAtOnce, ::testing::Values("quorple", "caverns"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });
INSTANTIATE_TEST_SUITE_P(BothPrograms, AskedForNoScreen, ::testing::Values("quorple", "caverns"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });
INSTANTIATE_TEST_SUITE_P(BothPrograms, LostServer, ::testing::Values("quorple", "caverns"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

}  // namespace

// The first window a program shows is the one it keeps: a window replaced as its renderer starts
// would take with it the keys pressed to it meanwhile.
using FirstWindow = ProgramCase;
TEST_P(FirstWindow, IsTheOneThatShowsTheFirstPicture) {
    Launch(GetParam(), 1024, 768);
    if (IsSkipped() || HasFailure()) return;
    const XWindowId first = window.id;
    auto drawn = [](const TShot& shot) {
        for (uint32_t pixel : shot.pixels)
            if ((pixel & 0xFFFFFF) != 0) return true;
        return false;
    };
    // Polled on whichever window the program shows now.
    TShot shot;
    bool shown = false;
    for (int look = 0; look < kAppearMs / 50 && !shown; ++look) {
        RefreshWindow();
        shot = server->Capture(window);
        shown = drawn(shot);
        if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(shown) << "no picture within " << kAppearMs << " ms" << Evidence("no-picture");
    EXPECT_EQ(window.id, first) << "the window that showed first was replaced";
    EXPECT_EQ(server->TopLevelWindowsMapped(), 1) << "windows were shown one after another";
    ExpectExitWhileHeld("Escape");
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, FirstWindow, ::testing::Values("quorple", "caverns"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });
