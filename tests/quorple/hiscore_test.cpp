// The high-score file: the read at start-up, the save at a stage change, and the save replacing the
// file through a temporary file so that it is always either the old one or the new one.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "stage_support.h"

namespace fs = std::filesystem;

namespace {

const char* const kFile = "data/hiscore.dat";
const char* const kTemp = "data/hiscore.dat.tmp";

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
    };
    for (const Case& c : cases) {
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
    EXPECT_EQ(FileBytes(kFile), (std::vector<uint8_t>{0x00, 0x24, 0x74, 0x49}));
    EXPECT_FALSE(fs::exists(kTemp));
}

TEST_F(HiscoreTest, OnlyAScoreAboveTheBestSaves) {
    WriteFileBytes(kFile, FloatBytes(60000.0f));
    ReadHiscore();
    score = 60000;
    SaveHiscore();
    EXPECT_EQ(hiscore, 60000);
    EXPECT_EQ(FileBytes(kFile), FloatBytes(60000.0f));
    EXPECT_FALSE(fs::exists(kTemp));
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
    EXPECT_EQ(FileBytes(kFile), FloatBytes(60500.0f));
}

TEST_F(HiscoreTest, AShortFileIsRewrittenWholeByTheNextSave) {
    WriteFileBytes(kFile, {0x01, 0x02, 0x03});
    ReadHiscore();
    EXPECT_EQ(hiscore, 50000);
    score = 50001;
    SaveHiscore();
    EXPECT_EQ(FileBytes(kFile), FloatBytes(50001.0f));
}

// Reads as no file, and a higher score is kept in memory while the file stays as it is.
TEST_F(HiscoreTest, AReadOnlyFileIsNeitherReadNorReplaced) {
    WriteFileBytes(kFile, FloatBytes(90000.0f));
    fs::permissions(kFile, fs::perms(0444));
    ReadHiscore();
    EXPECT_EQ(hiscore, 50000);
    score = 60000;
    SaveHiscore();
    EXPECT_EQ(hiscore, 60000);
    EXPECT_EQ(FileBytes(kFile), FloatBytes(90000.0f));
    EXPECT_EQ(fs::status(kFile).permissions() & fs::perms::all, fs::perms(0444));
    EXPECT_FALSE(fs::exists(kTemp));
}

TEST_F(HiscoreTest, AFolderThatCantBeWrittenKeepsTheRaisedBestInMemory) {
    fs::remove_all("data");
    score = 60000;
    SaveHiscore();
    EXPECT_EQ(hiscore, 60000);
    EXPECT_FALSE(fs::exists("data"));
}

TEST_F(HiscoreTest, AReadOnlyFolderIsLeftAsItIs) {
    WriteFileBytes(kFile, FloatBytes(60000.0f));
    ReadHiscore();
    if (!MakeFolderUnwritable("data")) GTEST_SKIP() << "no folder here can be made unwritable";
    score = 70000;
    SaveHiscore();
    EXPECT_EQ(hiscore, 70000);
    EXPECT_EQ(FileBytes(kFile), FloatBytes(60000.0f));
    EXPECT_FALSE(fs::exists(kTemp));
}

// A save that died before its rename leaves its temporary file behind: the old file still
// reads whole, and the next save writes over the leftover.
TEST_F(HiscoreTest, ALeftoverTemporaryFileLeavesTheOldFileWhole) {
    WriteFileBytes(kFile, FloatBytes(60000.0f));
    WriteFileBytes(kTemp, {0x7F, 0x7F});
    ReadHiscore();
    EXPECT_EQ(hiscore, 60000);
    score = 70000;
    SaveHiscore();
    EXPECT_EQ(FileBytes(kFile), FloatBytes(70000.0f));
    EXPECT_FALSE(fs::exists(kTemp));
}

TEST_F(HiscoreTest, ASaveThatFailsBeforeTheRenameLeavesTheOldFileWhole) {
    WriteFileBytes(kFile, FloatBytes(60000.0f));
    fs::create_directory(kTemp);  // the temporary file can't be created
    ReadHiscore();
    score = 70000;
    SaveHiscore();
    EXPECT_EQ(hiscore, 70000);
    EXPECT_EQ(FileBytes(kFile), FloatBytes(60000.0f));
}

}  // namespace
