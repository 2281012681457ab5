// File streams: float byte order, short reads, access modes and closing; replacing a file whole.
// Relies on stream.h and POSIX; scratch files go in the working directory, one set per test.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/stream.h"
#include "png_fixture.h"

namespace {
class StreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = std::string("stream_test_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        other_ = path_ + ".other";
    }
    void TearDown() override {
        chmod(path_.c_str(), 0644);
        std::remove(path_.c_str());
        std::remove(other_.c_str());
    }
    std::string path_;
    std::string other_;
};

TEST_F(StreamTest, FloatsAreFourLittleEndianBytes) {
    TStreamPtr stream = CreateFileStream(path_);
    ASSERT_TRUE(stream);
    EXPECT_TRUE(stream->WriteFloat(50000.0f));
    EXPECT_TRUE(stream->WriteFloat(-1.5f));
    EXPECT_TRUE(stream->Close());
    EXPECT_EQ(ReadFile(path_), (std::vector<uint8_t>{0x00, 0x50, 0x43, 0x47, 0x00, 0x00, 0xC0, 0xBF}));

    stream = OpenFileStream(path_, true, false);
    ASSERT_TRUE(stream);
    float value = 0;
    EXPECT_TRUE(stream->ReadFloat(value));
    EXPECT_EQ(value, 50000.0f);
    EXPECT_TRUE(stream->ReadFloat(value));
    EXPECT_EQ(value, -1.5f);
}

TEST_F(StreamTest, AShortReadFailsAndLeavesTheValue) {
    ASSERT_TRUE(WriteFile(path_, {0x00, 0x50, 0x43}));
    TStreamPtr stream = OpenFileStream(path_, true, true);
    ASSERT_TRUE(stream);
    float value = 7.0f;
    EXPECT_FALSE(stream->ReadFloat(value));
    EXPECT_EQ(value, 7.0f);
}

TEST_F(StreamTest, ReadingThenWritingOnOneStreamLandsAfterTheRead) {
    ASSERT_TRUE(WriteFile(path_, {1, 2, 3, 4, 5, 6, 7, 8}));
    TStreamPtr stream = OpenFileStream(path_, true, true);
    ASSERT_TRUE(stream);
    float value;
    ASSERT_TRUE(stream->ReadFloat(value));
    EXPECT_TRUE(stream->WriteFloat(50000.0f));
    EXPECT_TRUE(stream->Close());
    EXPECT_EQ(ReadFile(path_), (std::vector<uint8_t>{1, 2, 3, 4, 0x00, 0x50, 0x43, 0x47}));
}

TEST_F(StreamTest, AReadRefusedByAWriteOnlyStreamLeavesItsWritesGood) {
    TStreamPtr stream = CreateFileStream(path_);
    ASSERT_TRUE(stream);
    EXPECT_TRUE(stream->WriteFloat(1.0f));
    float value = 7.0f;
    EXPECT_FALSE(stream->ReadFloat(value));
    EXPECT_EQ(value, 7.0f);
    EXPECT_TRUE(stream->WriteFloat(2.0f));
    EXPECT_TRUE(stream->Close());
    EXPECT_EQ(ReadFile(path_), (std::vector<uint8_t>{0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40}));
}

TEST_F(StreamTest, OpeningNeedsAnExistingFileThatAllowsTheAccess) {
    EXPECT_FALSE(OpenFileStream(path_, true, true));
    EXPECT_FALSE(OpenFileStream(path_, true, false));
    ASSERT_TRUE(WriteFile(path_, {0, 0, 0, 0}));
    ASSERT_EQ(chmod(path_.c_str(), 0444), 0);
    EXPECT_FALSE(OpenFileStream(path_, true, true));  // read-only, also for a user the system lets write
    EXPECT_TRUE(OpenFileStream(path_, true, false));
    EXPECT_FALSE(OpenFileStream(".", true, false));  // a folder is not a file
}

TEST_F(StreamTest, CreatingCutsAnExistingFile) {
    ASSERT_TRUE(WriteFile(path_, {1, 2, 3, 4, 5, 6, 7, 8}));
    TStreamPtr stream = CreateFileStream(path_);
    ASSERT_TRUE(stream);
    EXPECT_TRUE(stream->WriteFloat(1.0f));
    stream.reset();  // the last reference closes
    EXPECT_EQ(ReadFile(path_).size(), 4u);
    EXPECT_FALSE(CreateFileStream("stream_test_no_such_folder/file"));
}

TEST_F(StreamTest, CloseReportsDataThatCouldNotBeWritten) {
    TStreamPtr stream = CreateFileStream("/dev/full");
    if (!stream) GTEST_SKIP() << "this system has no full device";
    stream->WriteFloat(1.0f);  // buffered, so the failure shows at the flush
    EXPECT_FALSE(stream->Close());
    EXPECT_TRUE(stream->Close());  // later calls do nothing
}


namespace fs = std::filesystem;

// Replacements in a folder of their own, so that what they leave beside the file shows.
class ReplaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::string("replace_test_") +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder_);
        fs::create_directory(folder_);
        path_ = folder_ + "/file";
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string folder_;
    std::string path_;
};

TFileWriter Floats(std::vector<float> values, bool succeeds = true) {
    return [values, succeeds](TStream& file) {
        for (float value : values)
            if (!file.WriteFloat(value)) return false;
        return succeeds;
    };
}

const std::vector<uint8_t> kOne = {0x00, 0x00, 0x80, 0x3F};
const std::vector<uint8_t> kTwo = {0x00, 0x00, 0x00, 0x40};

TEST_F(ReplaceTest, CreatesOrReplacesWholeAndLeavesNothingBeside) {
    EXPECT_TRUE(ReplaceFileContents(path_, Floats({1.0f})));
    EXPECT_TRUE(FileExists(path_));
    EXPECT_EQ(ReadFile(path_), kOne);
    ASSERT_TRUE(WriteFile(path_, {9, 9, 9, 9, 9, 9, 9, 9}));
    EXPECT_TRUE(ReplaceFileContents(path_, Floats({2.0f})));
    EXPECT_EQ(ReadFile(path_), kTwo);
    EXPECT_FALSE(ReplaceFileContents(path_, Floats({1.0f}, false))) << "a writer that fails";
    EXPECT_EQ(ReadFile(path_), kTwo);
    EXPECT_EQ(Entries(), std::vector<std::string>{"file"});
    EXPECT_FALSE(ReplaceFileContents(folder_, Floats({1.0f}))) << "a folder is not a file";
    EXPECT_FALSE(FileExists(folder_));
    EXPECT_FALSE(ReplaceFileContents(folder_ + "/no_such_folder/file", Floats({1.0f})));
}

// The process dies while writing: the old file is whole, and the next replacement clears what
// the cut one left, but not the file of a replacement still in progress, nor any other file.
TEST_F(ReplaceTest, ACutReplacementKeepsTheOldFileAndTheNextClearsWhatItLeft) {
    ASSERT_TRUE(WriteFile(path_, kOne));
    const pid_t child = fork();
    if (child == 0) {
        ReplaceFileContents(path_, [](TStream& file) {
            file.WriteFloat(2.0f);
            raise(SIGKILL);
            return true;
        });
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(ReadFile(path_), kOne);
    ASSERT_EQ(Entries().size(), 2u) << "the cut replacement's own file";

    const std::string inProgress = path_ + ".00000000000000aa.tmp";
    ASSERT_TRUE(WriteFile(inProgress, {}));
    const int held = open(inProgress.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    ASSERT_TRUE(WriteFile(path_ + ".tmp", {}));
    EXPECT_TRUE(ReplaceFileContents(path_, Floats({2.0f})));
    close(held);
    EXPECT_EQ(ReadFile(path_), kTwo);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"file", "file.00000000000000aa.tmp", "file.tmp"}));
}
}  // namespace
