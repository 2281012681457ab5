// Tests of the asset tool's readers and checks, on small sources written by each test, and of the
// shipped sources as a whole.
// Relies on GoogleTest and the tool's library.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "sheet.h"
#include "source_text.h"
#include "synth.h"

namespace {

namespace fs = std::filesystem;

// The folder of the shipped sources, fixed at compile time; ShippedArt reads its art and maps
// subfolders and ShippedPalette its palette.txt.
const fs::path kAssets = QUORPLE_ASSET_DIR;

// A text file in the test's temp folder.
std::string WriteSource(const std::string& name, const std::string& text)
{
    // The process id keeps test programs of other build trees from sharing the file.
    fs::path path = fs::temp_directory_path() / ("quorple-assets-" + std::to_string(getpid()) + "-" + name);
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the path is returned; a second call with the same name truncates and rewrites the file.
    std::ofstream(path) << text;
    return path.string();
}

// The message of the TAssetError that fn throws, or "" when it throws none.
template <typename Fn>
std::string ErrorOf(Fn fn)
{
    // Only TAssetError is caught, so any other exception escapes and fails the test instead of
    // reading as an empty message.
    try {
        fn();
    } catch (const TAssetError& error) {
        return error.what();
    }
    return "";
}

// Every entry of the art and maps folders, in the file system's iteration order, which
// directory_iterator leaves unspecified.
std::vector<std::string> ShippedArt()
{
    std::vector<std::string> paths;
    for (const char* folder : {"art", "maps"}) {
        for (const auto& entry : fs::directory_iterator(kAssets / folder)) {
            paths.push_back(entry.path().string());
        }
    }
    return paths;
}

// The same list is handed to every ReadArtFile call, so it ends up holding the frames of all
// shipped files; a source that fails to read throws out of the calling test.
std::vector<TFrameArt> ReadShippedFrames(const TPalette& palette)
{
    std::vector<TFrameArt> frames;
    for (const std::string& path : ShippedArt()) {
        ReadArtFile(path, palette, frames);
    }
    return frames;
}

TPalette ShippedPalette()
{
    return ReadPalette((kAssets / "palette.txt").string());
}

TEST(SheetLayout, RegionsOfDifferentCutsMustNotOverlap)
{
    // Digit frame 12 starts the second row of glyphs at y 7; tile frame 0 covers y 0 to 7.
    std::vector<TRegion> clash = {{"digits frame 12", TCut::Digits, FrameRect(TCut::Digits, 12)},
                                  {"tile frame 0", TCut::Tile, FrameRect(TCut::Tile, 0)}};
    // find gives npos when the phrase is absent, so EXPECT_NE here checks that the message names
    // both regions, the digit frame first.
    EXPECT_NE(ErrorOf([&] { CheckNoOverlap(clash); }).find("digits frame 12 overlaps tile frame 0"),
              std::string::npos);

    // Neighbours that only touch, and frames of one cut, are fine.
    std::vector<TRegion> apart = {{"digits frame 11", TCut::Digits, FrameRect(TCut::Digits, 11)},
                                  {"digits frame 12", TCut::Digits, FrameRect(TCut::Digits, 12)},
                                  {"tile frame 24", TCut::Tile, FrameRect(TCut::Tile, 24)},
                                  {"key row", TCut::Screen, {0, 0, 25, 1}},
                                  {"digits frame 5", TCut::Digits, FrameRect(TCut::Digits, 5)}};
    // An empty message means CheckNoOverlap threw no TAssetError for this list.
    EXPECT_EQ(ErrorOf([&] { CheckNoOverlap(apart); }), "");

    // The key row is a used region: digit frame 4 would cover its last pixels.
    std::vector<TRegion> onKeys = {{"key row", TCut::Screen, {0, 0, 25, 1}},
                                   {"digits frame 4", TCut::Digits, FrameRect(TCut::Digits, 4)}};
    // Only that some error is raised is checked here, not its wording.
    EXPECT_NE(ErrorOf([&] { CheckNoOverlap(onKeys); }), "");
}

TEST(SheetLayout, ShippedSourcesAssembleIntoOneSheet)
{
    TPalette palette = ShippedPalette();
    std::vector<TFrameArt> frames = ReadShippedFrames(palette);
    // ReadShippedFrames has already thrown if a source failed to read, so this checks only that
    // assembling the full set raises nothing.
    EXPECT_EQ(ErrorOf([&] { AssembleSheet(palette, frames); }), "");
}

TEST(SheetLayout, MissingAndDoubledFramesAreNamed)
{
    TPalette palette = ShippedPalette();
    std::vector<TFrameArt> frames = ReadShippedFrames(palette);

    std::vector<TFrameArt> doubled = frames;
    // A copy of the first frame appended to the complete set, so exactly one frame is given twice.
    doubled.push_back(frames.front());
    EXPECT_NE(ErrorOf([&] { CheckComplete(doubled); }).find("is given twice"), std::string::npos);

    std::vector<TFrameArt> missing;
    for (const TFrameArt& art : frames) {
        // Every frame but hero frame 17 is kept, so the check must report that one frame as used
        // by the game yet absent.
        if (!(art.cut == TCut::Hero && art.frame == 17)) {
            missing.push_back(art);
        }
    }
    EXPECT_NE(ErrorOf([&] { CheckComplete(missing); }).find("hero frame 17 is used by the game"),
              std::string::npos);
}

// One art source to read: expected is a phrase the message must contain, and line the line number
// that must follow the path; a line of 0 marks a source that must read without error.
struct TArtCase {
    const char* what;
    std::string text;
    const char* expected;  // part of the message, after "file:line: "
    int line;
};

TEST(ArtSources, MalformedFilesNameTheFileAndLine)
{
    TPalette palette = ShippedPalette();
    // Hero frame 16 followed by sixteen rows of sixteen '.' characters, the one case below
    // expected to read without error.
    const std::string blankHero = std::string("frame hero 16\n") + [] {
        std::string rows;
        for (int i = 0; i < 16; ++i) rows += "................\n";
        return rows;
    }();
    const std::vector<TArtCase> cases = {
        {"unknown cut", "# a comment\nframe sprite 3\n", "no cut named \"sprite\"", 2},
        {"frame the game doesn't cut", "frame hero 32\n", "hero frame 32 is not cut", 1},
        {"short row", "frame tile 24\n........\n.......\n", "a row of 7 characters, 8 expected", 3},
        {"unknown character", "frame tile 24\n...Q....\n", "character 'Q' in column 4", 2},
        {"grid cut short", "frame tile 24\n........\n", "the grid ends after 1 of 8 rows", 3},
        {"stage map written as art", "frame screen 16\n", "screen frames 15 to 23 are stage maps", 1},
        {"art written as a map", "map 2\n", "only screen frames 15 to 23 are stage maps", 1},
        {"transparent cell in a map", "map 16\n" + std::string(64, '.') + "\n" + std::string(64, ' ') + "\n",
         "character ' ' in column 1", 3},
        {"well formed", blankHero, "", 0},
    };
    for (const TArtCase& c : cases) {
        // Every case rewrites the same temp file, so all cases share one path and only the line
        // number in the prefix differs.
        std::string path = WriteSource("art.txt", c.text);
        std::vector<TFrameArt> frames;
        std::string message = ErrorOf([&] { ReadArtFile(path, palette, frames); });
        // A line of 0 means no error is expected, so the prefix and phrase checks are skipped.
        if (c.line == 0) {
            EXPECT_EQ(message, "") << c.what;
            continue;
        }
        // rfind starting at position 0 can only match at the very start, so the result is 0 just
        // when the message begins with "path:line: ".
        EXPECT_EQ(message.rfind(path + ":" + std::to_string(c.line) + ": ", 0), 0u) << c.what << ": " << message;
        EXPECT_NE(message.find(c.expected), std::string::npos) << c.what << ": " << message;
    }
}

TEST(ArtSources, PaletteFaultsAreRefused)
{
    // Keys 1 to 24 in distinct colours; each case puts its own key 0 (and faults) in front.
    std::string keys;
    // One line per key from 1 to kKeyCount − 1, the key number printed as the colour's last hex
    // byte: key 1 gets #010001 and key 24 #010018, so no two of these clash.
    for (int key = 1; key < kKeyCount; ++key) {
        char line[32];
        std::snprintf(line, sizeof line, "%d #0100%02x - -\n", key, key);
        keys += line;
    }
    // Each source is paired with a phrase its error must contain. The fourth gives key 0 the
    // colour of key 1, #010001. The third cuts the text at "24 ", dropping key 24's line. The last
    // drops key 1's line and gives key 1 again with key 0's legend.
    const std::vector<std::pair<std::string, const char*>> cases = {
        {"0 #000000 w -\n" + keys, "pure black"},
        {"0 #0200ff w -\n0 #0300ff v -\n" + keys, "given twice"},
        {"0 #0200ff w -\n" + keys.substr(0, keys.find("24 ")), "key 24 is missing"},
        {"0 #010001 w -\n" + keys, "have the same colour"},
        {"0 #00000g w -\n" + keys, "is not a colour"},
        {"0 #0200ff . -\n" + keys, "not a single free legend character"},
        {"0 #0200ff w x\n" + keys, "only keys 1 to 9 stand for map cells"},
        {"0 #0200ff w -\n1 #0300ff w -\n" + keys.substr(keys.find("\n") + 1), "already stands for"},
    };
    for (const auto& c : cases) {
        std::string path = WriteSource("palette.txt", c.first);
        // The phrase is streamed as the failure note, so a failing case names itself.
        EXPECT_NE(ErrorOf([&] { ReadPalette(path); }).find(c.second), std::string::npos) << c.second;
    }
}

TEST(StageMaps, PlayableMapsNeedARingAnOpenStartAndPickups)
{
    TFrameArt map;
    map.isMap = true;
    map.frame = 16;
    map.origin = "stage.txt:1";
    // Rebuilds a 64 × 48 map that passes the check: key 1 everywhere, key 3 on the top and bottom
    // rows, key 6 down the left and right columns, and keys 7 and 8 alternating on row 46 from
    // column 5 to column 54.
    auto fresh = [&] {
        map.keys.assign(64 * 48, 1);
        for (int x = 0; x < 64; ++x) map.keys[x] = map.keys[47 * 64 + x] = 3;
        for (int y = 0; y < 48; ++y) map.keys[y * 64] = map.keys[y * 64 + 63] = 6;
        // Odd columns get 7 and even ones 8, so the 50 cells run 7, 8, 7 … from column 5 and end
        // on 8 at column 54.
        for (int x = 5; x < 55; ++x) map.keys[46 * 64 + x] = x % 2 ? 7 : 8;
    };
    fresh();
    EXPECT_EQ(ErrorOf([&] { CheckStageMap(map); }), "");

    map.keys[20 * 64 + 63] = 2;  // a bush is not solid
    EXPECT_NE(ErrorOf([&] { CheckStageMap(map); }).find("open at column 63, row 20"), std::string::npos);
    fresh();
    // Key 4 in row 45, inside the ring, must be reported as a start cell at column 3, row 45.
    map.keys[45 * 64 + 3] = 4;
    EXPECT_NE(ErrorOf([&] { CheckStageMap(map); }).find("start cell at column 3, row 45"), std::string::npos);
    fresh();
    // Column 5 held key 7; setting it to key 1 leaves 49 of the 50 cells on row 46, the count the
    // message must give.
    map.keys[46 * 64 + 5] = 1;
    EXPECT_NE(ErrorOf([&] { CheckStageMap(map); }).find("49 pickups"), std::string::npos);
    map.frame = 15;  // never played: no pickups needed
    EXPECT_EQ(ErrorOf([&] { CheckStageMap(map); }), "");
}

TEST(Scores, NotesGroupsAndLengths)
{
    // A quarter note counts one beat here: C4/4 ends at 1, each repeat is an eighth rest and an
    // eighth glide (one beat in all), and the dotted half G4/2. lasts 3, so part a runs 6 beats.
    std::string path = WriteSource("score.txt",
                                   "rate 8000\ntempo 60\nvoice a square release 0\nvoice b triangle release 0.5\n"
                                   "a: C4/4 [ r/8 A4>A5/8 ]*2 G4/2.\n"
                                   "b: E4/1\n");
    TScore score = ReadScore(path);
    // Five notes: C4, the glide of each of the two repeats, G4, and part b's E4; the rests add
    // none.
    ASSERT_EQ(score.notes.size(), 5u);
    EXPECT_DOUBLE_EQ(score.notes[0].fromHz, 440.0 * std::pow(2.0, -9 / 12.0));
    EXPECT_DOUBLE_EQ(score.notes[1].start, 1.5);  // after the quarter and the first rest
    EXPECT_DOUBLE_EQ(score.notes[1].toHz, 880.0);
    // The first glide ends at 2.0 and the second repeat's eighth rest adds half a beat.
    EXPECT_DOUBLE_EQ(score.notes[2].start, 2.5);
    // The dotted half is one and a half times the half note's 2 beats.
    EXPECT_DOUBLE_EQ(score.notes[3].length, 3.0);
    // Part a lasts 6 beats, 6 s at 60 per minute; the release of b ends earlier.
    EXPECT_EQ(ScoreLength(score), 6u * 8000u);
}

TEST(Scores, ALoopWrapsItsTailsRoundToItsStart)
{
    std::string path = WriteSource("loop.txt",
                                   "rate 8000\ntempo 60\nloop\n"
                                   "voice a square attack 0 decay 0 sustain 1 release 0.25\n"
                                   "a: r/2 C5/2\n");
    TScore score = ReadScore(path);
    std::vector<float> samples = RenderScore(score);
    // The rest and C5, two beats each, last 4 s at 60 beats a minute, 32000 samples at 8000 a
    // second; the release adds no length to the looped score.
    ASSERT_EQ(samples.size(), 4u * 8000u);
    // The release after the last note sounds over the loop's first quarter second and no further.
    EXPECT_NE(samples[100], 0.0f);
    // Sample 2100 lies just past that quarter second, in the opening rest, so it must be silent.
    EXPECT_EQ(samples[2100], 0.0f);
}

TEST(Scores, MalformedScoresNameTheFileAndLine)
{
    // Each tuple gives a source, a phrase of its error and the line the error must name; the three
    // nested repeats would ask for 1000³ notes, which the reader must refuse by length.
    const std::vector<std::tuple<std::string, const char*, int>> cases = {
        {"voice a square\na: H4/4\n", "is not a note", 2},
        {"voice a square\na: C4/0\n", "a division from 1 to 64", 2},
        {"voice a square\na: [ [ [ C4/64 ]*1000 ]*1000 ]*1000\n", "runs past 600 seconds", 2},
        {"voice a square\nb: C4/4\n", "no voice named \"b\"", 2},
        {"voice a saw\n", "no wave named \"saw\"", 1},
        {"voice a square wobble 1\n", "no voice setting named \"wobble\"", 1},
        {"voice a square\na: [ C4/4\n", "without its \"]*<count>\"", 2},
        {"voice a square\na: C4/4 ]*2\n", "without its \"[\"", 2},
        {"loop\nvoice a square\nvoice b square\na: C4/4\nb: C4/2\n", "part a lasts 1", 5},
        {"voice a square\n", "no notes", 1},
        {"tempo fast\n", "is not a number", 1},
        {"voice a square release 20\n", "release must lie between 0 and 10", 1},
        {"tempo 1\nvoice a square\na: C4/1 C4/1 C4/1\n", "longer than 600 seconds", 3},
    };
    for (const auto& [text, expected, line] : cases) {
        std::string path = WriteSource("bad.txt", text);
        std::string message = ErrorOf([&] { ReadScore(path); });
        EXPECT_EQ(message.rfind(path + ":" + std::to_string(line) + ": ", 0), 0u) << message;
        EXPECT_NE(message.find(expected), std::string::npos) << message;
    }
}

// The build relies on the tool's exit status: a bad source must fail it and leave no output behind
// that a later build would take as up to date.
TEST(Tool, ABadSourceFailsWithItsNameAndLeavesNoOutput)
{
    std::string score = WriteSource("tool-score.txt", "voice a square\na: C4/4 Q/4\n");
    fs::path out = fs::temp_directory_path() / ("quorple-assets-" + std::to_string(getpid()) + "-out.ogg");
    fs::path messages = fs::temp_directory_path() / ("quorple-assets-" + std::to_string(getpid()) + "-messages.txt");
    // A stale file is put at the output path first, so its absence afterwards proves the tool
    // removed it.
    std::ofstream(out) << "stale";
    // The shell redirect sends the tool's stderr into the messages file, read back below.
    std::string command = std::string(QUORPLE_ASSETS_TOOL) + " sound " + score + " " + out.string() + " 2> " +
                          messages.string();
    // std::system returns the shell's status for the command, nonzero when the tool exits with a
    // failure.
    int status = std::system(command.c_str());
    EXPECT_NE(status, 0);
    // The tool's catch removes args[2], the output path, on any failure.
    EXPECT_FALSE(fs::exists(out));
    std::ifstream in(messages);
    std::string message((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(message.find(score + ":2: \"Q\" is not a note"), std::string::npos) << message;
    fs::remove(messages);

    std::string good = WriteSource("tool-good.txt", "voice a square\na: C4/16\n");
    // The same output path from a valid score, so the output's existence shows that the tool does
    // write when nothing fails.
    EXPECT_EQ(std::system((std::string(QUORPLE_ASSETS_TOOL) + " sound " + good + " " + out.string()).c_str()), 0);
    EXPECT_TRUE(fs::exists(out));
    fs::remove(out);
}

}  // namespace
