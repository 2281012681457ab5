// File streams: float byte order, short reads, access modes and closing.
// Relies on stream.h and POSIX; scratch files go in the working directory, one set per test.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/stream.h"
#include "png_fixture.h"

namespace {
// Each test gets its own scratch path and a second path beside it, named after the test, so no
// test reads a file another left behind.
class StreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = std::string("stream_test_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        other_ = path_ + ".other";
    }
    void TearDown() override {
        // Restores a writable mode in case a test made the file 0444, before both files are
        // removed.
        chmod(path_.c_str(), 0644);
        // A file the test never made only makes remove fail; the result is ignored.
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
    // 50000.0f is 0x47435000 and -1.5f is 0xBFC00000, each written low byte first.
    EXPECT_EQ(ReadFile(path_), (std::vector<uint8_t>{0x00, 0x50, 0x43, 0x47, 0x00, 0x00, 0xC0, 0xBF}));

    // Opened again for reading only; the two reads must give back the exact values written.
    stream = OpenFileStream(path_, true, false);
    ASSERT_TRUE(stream);
    float value = 0;
    EXPECT_TRUE(stream->ReadFloat(value));
    EXPECT_EQ(value, 50000.0f);
    EXPECT_TRUE(stream->ReadFloat(value));
    EXPECT_EQ(value, -1.5f);
}

TEST_F(StreamTest, AShortReadFailsAndLeavesTheValue) {
    // Three bytes, one short of a float.
    ASSERT_TRUE(WriteFile(path_, {0x00, 0x50, 0x43}));
    TStreamPtr stream = OpenFileStream(path_, true, true);
    ASSERT_TRUE(stream);
    float value = 7.0f;
    EXPECT_FALSE(stream->ReadFloat(value));
    // The failed read must leave the caller's value as it was.
    EXPECT_EQ(value, 7.0f);
}

TEST_F(StreamTest, ReadingThenWritingOnOneStreamLandsAfterTheRead) {
    ASSERT_TRUE(WriteFile(path_, {1, 2, 3, 4, 5, 6, 7, 8}));
    TStreamPtr stream = OpenFileStream(path_, true, true);
    ASSERT_TRUE(stream);
    float value;
    // The read moves the position to byte 4, so the write replaces bytes 4 to 7 and the first four
    // stay.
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
    // A stream from CreateFileStream refuses reads; the refusal must not spoil the writes around
    // it (1.0f and 2.0f, low byte first).
    EXPECT_FALSE(stream->ReadFloat(value));
    EXPECT_EQ(value, 7.0f);
    EXPECT_TRUE(stream->WriteFloat(2.0f));
    EXPECT_TRUE(stream->Close());
    EXPECT_EQ(ReadFile(path_), (std::vector<uint8_t>{0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40}));
}

TEST_F(StreamTest, OpeningNeedsAnExistingFileThatAllowsTheAccess) {
    // Neither mode opens a file that does not exist; opening does not create one.
    EXPECT_FALSE(OpenFileStream(path_, true, true));
    EXPECT_FALSE(OpenFileStream(path_, true, false));
    ASSERT_TRUE(WriteFile(path_, {0, 0, 0, 0}));
    ASSERT_EQ(chmod(path_.c_str(), 0444), 0);
    EXPECT_FALSE(OpenFileStream(path_, true, true));  // read-only, also for a user the system lets write
    // With the third argument false the read-only file opens, so that argument asks for write
    // access.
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
    // Creating fails when the folder it names does not exist.
    EXPECT_FALSE(CreateFileStream("stream_test_no_such_folder/file"));
}

TEST_F(StreamTest, CloseReportsDataThatCouldNotBeWritten) {
    // Opening /dev/full succeeds on Linux, but every write to it fails for lack of space.
    TStreamPtr stream = CreateFileStream("/dev/full");
    if (!stream) GTEST_SKIP() << "this system has no full device";
    stream->WriteFloat(1.0f);  // buffered, so the failure shows at the flush
    EXPECT_FALSE(stream->Close());
    EXPECT_TRUE(stream->Close());  // later calls do nothing
}
}  // namespace
