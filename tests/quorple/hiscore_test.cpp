// The high-score file: the read at start-up and the game's rule for saving (when, and what bytes);
// how the file is replaced is the platform's. Relies on stage_support.h.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "stage_support.h"

namespace fs = std::filesystem;

namespace {

// The path is relative to the working folder, which the fixture creates in SetUp and restores in
// TearDown.
const char* const kFile = "data/hiscore.dat";

// The names in a folder, none followed.
std::vector<std::string> Entries(const std::string& folder) {
    // The names are sorted because directory_iterator gives no fixed order. Comparing them with
    // kOnlyTheFile shows that a save leaves nothing else beside the file.
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

const std::vector<std::string> kOnlyTheFile = {"hiscore.dat"};

// Takes the first vector by value so it can append to it and return it.
std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class HiscoreTest : public QuorpleTest {
protected:
    void SetUp() override {
        QuorpleTest::SetUp();
        fs::create_directory("data");
    }
    void TearDown() override {
        RestoreFolder("data");
        QuorpleTest::TearDown();
    }
};

TEST_F(HiscoreTest, ReadTakesTheTruncatedValueOrKeepsTheDefault) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case { const char* name; std::vector<uint8_t> bytes; int32_t expected; };
    // The first four bytes are read as a float and truncated toward zero: 1234.75 gives 1234 and
    // −0.5 gives 0, and further bytes are ignored. Fewer than four bytes, NaN, an infinity, or a
    // value outside int32 keeps 50000. 2^31 is just past the top, but −2^31 is exactly the int32
    // minimum and is kept.
    const Case cases[] = {
        {"whole number", FloatBytes(123456.0f), 123456},
        {"fraction", FloatBytes(1234.75f), 1234},
        {"minus a half", FloatBytes(-0.5f), 0},
        {"eight bytes", Concat(FloatBytes(70000.0f), FloatBytes(1.0f)), 70000},
        {"three bytes", {0x00, 0x50, 0x43}, 50000},
        {"empty", {}, 50000},
        {"NaN", FloatBytes(std::nanf("")), 50000},
        {"infinity", FloatBytes(inf), 50000},
        {"minus infinity", FloatBytes(-inf), 50000},
        {"2^31", FloatBytes(2147483648.0f), 50000},
        {"below -2^31", FloatBytes(-2147483904.0f), 50000},
        {"-2^31", FloatBytes(-2147483648.0f), std::numeric_limits<int32_t>::min()},
        {"negative", FloatBytes(-12345.0f), -12345},
    };
    for (const Case& c : cases) {
        // The state is reset for each case so a value read by the previous case can't stand in for
        // the default.
        ResetQuorpleState();
        WriteFileBytes(kFile, c.bytes);
        ReadHiscore();
        EXPECT_EQ(hiscore, c.expected) << c.name;
        EXPECT_EQ(FileBytes(kFile), c.bytes) << c.name << ": the read changes nothing";
    }
}

TEST_F(HiscoreTest, NoFileKeepsTheDefaultAndTheFirstSaveCreatesIt) {
    ReadHiscore();
    EXPECT_EQ(hiscore, 50000);
    EXPECT_FALSE(fs::exists(kFile));
    score = 1000000;
    SaveHiscore();
    EXPECT_EQ(hiscore, 1000000);
    // A missing file is created by the first save, and only the one entry appears in the folder.
    EXPECT_EQ(FileBytes(kFile), (std::vector<uint8_t>{0x00, 0x24, 0x74, 0x49}));
    EXPECT_EQ(Entries("data"), kOnlyTheFile);
}

TEST_F(HiscoreTest, OnlyAScoreAboveTheBestSaves) {
    WriteFileBytes(kFile, FloatBytes(60000.0f));
    ReadHiscore();
    // A score equal to the best leaves both the best and the file as they are; only a strictly
    // higher score, 60001 here, saves.
    score = 60000;
    SaveHiscore();
    EXPECT_EQ(hiscore, 60000);
    EXPECT_EQ(FileBytes(kFile), FloatBytes(60000.0f));
    EXPECT_EQ(Entries("data"), kOnlyTheFile);
    score = 60001;
    SaveHiscore();
    EXPECT_EQ(hiscore, 60001);
    EXPECT_EQ(FileBytes(kFile), FloatBytes(60001.0f));
}

TEST_F(HiscoreTest, ASaveRewritesALongerFileAsFourBytes) {
    WriteFileBytes(kFile, Concat(FloatBytes(60000.0f), FloatBytes(9.0f)));
    ReadHiscore();
    score = 60500;
    SaveHiscore();
    // The save writes exactly four bytes, so the trailing 9.0f is gone.
    EXPECT_EQ(FileBytes(kFile), FloatBytes(60500.0f));
}

TEST_F(HiscoreTest, AShortFileIsRewrittenWholeByTheNextSave) {
    WriteFileBytes(kFile, {0x01, 0x02, 0x03});
    ReadHiscore();
    // Three bytes read as no value, and the next save that beats 50000 replaces all of them.
    EXPECT_EQ(hiscore, 50000);
    score = 50001;
    SaveHiscore();
    EXPECT_EQ(FileBytes(kFile), FloatBytes(50001.0f));
}


// Reads as no file, and a higher score is kept in memory while the file stays as it is.
TEST_F(HiscoreTest, AReadOnlyFileIsNeitherReadNorReplaced) {
    WriteFileBytes(kFile, FloatBytes(90000.0f));
    // With mode 0444 the read falls back to 50000, and the save changes neither the bytes nor the
    // permissions.
    fs::permissions(kFile, fs::perms(0444));
    ReadHiscore();
    EXPECT_EQ(hiscore, 50000);
    score = 60000;
    SaveHiscore();
    EXPECT_EQ(hiscore, 60000);
    EXPECT_EQ(FileBytes(kFile), FloatBytes(90000.0f));
    EXPECT_EQ(fs::status(kFile).permissions() & fs::perms::all, fs::perms(0444));
    EXPECT_EQ(Entries("data"), kOnlyTheFile);
}

// Nothing is opened that could keep the game waiting for a writer, and the raised best is kept.
TEST_F(HiscoreTest, AFifoInPlaceOfTheFileIsNeitherReadNorReplaced) {
    ASSERT_EQ(mkfifo(kFile, 0644), 0);
    ReadHiscore();
    EXPECT_EQ(hiscore, 50000);
    score = 60000;
    SaveHiscore();
    EXPECT_EQ(hiscore, 60000);
    // symlink_status inspects the entry itself, showing that the named pipe is still in place
    // rather than replaced by a regular file.
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(kFile)));
    EXPECT_EQ(Entries("data"), kOnlyTheFile);
}

TEST_F(HiscoreTest, AFolderThatCantBeWrittenKeepsTheRaisedBestInMemory) {
    // With no data folder the save can't write, yet the best is still raised in memory, and no
    // folder is created.
    fs::remove_all("data");
    score = 60000;
    SaveHiscore();
    EXPECT_EQ(hiscore, 60000);
    EXPECT_FALSE(fs::exists("data"));
}

// A negative best is a best like any other, but the title has no glyph for a minus sign.
TEST_F(HiscoreTest, ANegativeBestIsKeptButTheTitleShowsZeros) {
    ASSERT_TRUE(StandardSheet().Save());
    SetUpGameObjects();
    WriteFileBytes(kFile, FloatBytes(-12345.0f));
    ReadHiscore();
    EXPECT_EQ(hiscore, -12345);
    TitlePass();
    // TitlePass draws −12345 as five zeros at (58, 1).
    EXPECT_EQ(ReadDrawnNumber(58, 1, 5, 5), "00000");
    score = 0;
    SaveHiscore();
    EXPECT_EQ(FileBytes(kFile), FloatBytes(0.0f)) << "a score of 0 is above the best";
}

}  // namespace
