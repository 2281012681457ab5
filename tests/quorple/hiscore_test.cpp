// The high-score file: the read at start-up, the save at a stage change, and what a save leaves
// behind in each situation a player's folders can be in. Relies on stage_support.h and POSIX.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "stage_support.h"

namespace fs = std::filesystem;

namespace {

const char* const kFile = "data/hiscore.dat";
// A name of the kind a save gives its temporary file, as a save cut short leaves it.
const char* const kLeftover = "data/hiscore.dat.0123456789abcdef.tmp";

// The names in a folder, none followed.
std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

const std::vector<std::string> kOnlyTheFile = {"hiscore.dat"};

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
        {"negative", FloatBytes(-12345.0f), -12345},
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
    EXPECT_EQ(Entries("data"), kOnlyTheFile);
}

TEST_F(HiscoreTest, OnlyAScoreAboveTheBestSaves) {
    WriteFileBytes(kFile, FloatBytes(60000.0f));
    ReadHiscore();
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
    EXPECT_EQ(Entries("data"), kOnlyTheFile);
}

TEST_F(HiscoreTest, AFolderThatCantBeWrittenKeepsTheRaisedBestInMemory) {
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
    EXPECT_EQ(ReadDrawnNumber(58, 1, 5, 5), "00000");
    score = 0;
    SaveHiscore();
    EXPECT_EQ(FileBytes(kFile), FloatBytes(0.0f)) << "a score of 0 is above the best";
}

// What the folders hold, path by path, without following links: a folder's mode, a file's mode,
// owner (where it isn't this process) and bytes, a link's target.
using TFolderState = std::map<std::string, std::string>;

std::string Mode(fs::perms perms) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(perms & fs::perms::mask));
    return text;
}

std::string FileState(unsigned mode, const std::vector<uint8_t>& bytes, const char* owner = "") {
    std::string state = Mode(fs::perms(mode)) + owner;
    for (uint8_t byte : bytes) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02x", byte);
        state += hex;
    }
    return state;
}

std::string FolderState(unsigned mode) { return "folder " + Mode(fs::perms(mode)); }
std::string LinkState(const std::string& target) { return "link to " + target; }

std::string OwnerOf(const std::string& path) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) return " owner unknown";
    if (info.st_uid == geteuid() && info.st_gid == getegid()) return "";
    return " owned by " + std::to_string(info.st_uid) + ":" + std::to_string(info.st_gid);
}

TFolderState StateOf(const std::vector<std::string>& folders) {
    TFolderState state;
    for (const std::string& folder : folders) {
        if (!fs::exists(fs::symlink_status(folder))) continue;
        state[folder] = FolderState(static_cast<unsigned>(fs::status(folder).permissions()));
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
            const fs::file_status status = entry.symlink_status();
            const std::string path = entry.path().string();
            if (fs::is_symlink(status))
                state[path] = LinkState(fs::read_symlink(entry.path()).string());
            else if (fs::is_directory(status))
                state[path] = FolderState(static_cast<unsigned>(status.permissions()));
            else
                state[path] = FileState(static_cast<unsigned>(status.permissions()),
                                        FileBytes(path), OwnerOf(path).c_str());
        }
    }
    return state;
}

std::string StateText(const TFolderState& state) {
    std::string text;
    for (const auto& [path, what] : state) text += path + ": " + what + "\n";
    return text;
}

void PutFile(const std::string& path, const std::vector<uint8_t>& bytes, unsigned mode) {
    WriteFileBytes(path, bytes);
    fs::permissions(path, fs::perms(mode));
}

// Gives a file away, as only root may; throws where this process may not.
void GiveAway(const std::string& path, uid_t owner, gid_t group) {
    if (chown(path.c_str(), owner, group) != 0)
        throw std::system_error(errno, std::generic_category(), "chown " + path);
}

// Takes root's power to write past the permission bits away, so that a read-only folder stops
// this process as it stops a player. A plain user has nothing to drop.
bool DropPermissionOverride() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0) return false;
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
        data[cap / 32].effective &= ~(1u << (cap % 32));
        data[cap / 32].permitted &= ~(1u << (cap % 32));
    }
    return syscall(SYS_capset, &header, data) == 0;
}

// What a save may find missing. DiskSpace: every write fails as a full disk's would (with EFBIG in
// place of ENOSPC); RoomForAFile: data/ is a file system of its own with room for no file beyond
// the ones the case puts there; Descriptors: the process can open no more files.
enum class TShortage { None, DiskSpace, RoomForAFile, Descriptors };

// A file system private to this process over the folder, with room for the folder itself and
// one file.
bool MountFolderWithRoomForOneFile(const char* folder) {
    return unshare(CLONE_NEWNS) == 0 &&
           mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("tmpfs", folder, "tmpfs", 0, "size=64k,nr_inodes=2,mode=0755") == 0;
}

int LowestFreeDescriptor() {
    const int fd = dup(0);
    if (fd >= 0) close(fd);
    return fd;
}

// A soft limit lowered for the lifetime of the object, where the case asks for it.
class TSoftLimit {
public:
    TSoftLimit(int resource, rlim_t value, bool applies) : resource_(resource) {
        if (!applies) return;
        rlimit limit{};
        lowered_ = getrlimit(resource, &saved_) == 0;
        limit = saved_;
        limit.rlim_cur = value;
        failed_ = !lowered_ || setrlimit(resource, &limit) != 0;
    }
    ~TSoftLimit() { if (lowered_) setrlimit(resource_, &saved_); }
    bool Failed() const { return failed_; }

private:
    int resource_;
    rlimit saved_{};
    bool lowered_ = false;
    bool failed_ = false;
};

const std::vector<uint8_t> kOld = FloatBytes(60000.0f);
const std::vector<uint8_t> kNew = FloatBytes(70000.0f);
const std::vector<uint8_t> kVictim = {'k', 'e', 'e', 'p'};

struct TSaveCase {
    const char* name;
    std::function<void()> prepare;  // builds the situation in data/ and elsewhere/
    TShortage shortage;
    TFolderState expected;
};

void PrintTo(const TSaveCase& c, std::ostream* out) { *out << c.name; }

constexpr int kCantBuild = 77;

// Raises the best from 60000 to 70000 as the files' owner would (see DropPermissionOverride),
// short of what the case takes away, and writes what the folders hold to `out`.
[[noreturn]] void SaveAndReport(const TSaveCase& c, int out) {
    if (c.shortage == TShortage::RoomForAFile && !MountFolderWithRoomForOneFile("data"))
        _exit(kCantBuild);
    try {
        c.prepare();
    } catch (const std::exception&) {
        _exit(kCantBuild);
    }
    if (!DropPermissionOverride()) _exit(2);
    umask(022);
    std::signal(SIGXFSZ, SIG_IGN);
    {
        const TSoftLimit fileSize(RLIMIT_FSIZE, 0, c.shortage == TShortage::DiskSpace);
        const TSoftLimit files(RLIMIT_NOFILE, static_cast<rlim_t>(LowestFreeDescriptor()),
                               c.shortage == TShortage::Descriptors);
        if (fileSize.Failed() || files.Failed()) _exit(3);
        hiscore = 60000;
        score = 70000;
        SaveHiscore();
    }
    if (hiscore != 70000) _exit(4);
    const std::string state = StateText(StateOf({"data", "elsewhere"}));
    _exit(write(out, state.data(), state.size()) == static_cast<ssize_t>(state.size()) ? 0 : 5);
}

struct TChildSave {
    int exitCode = -1;
    std::string state;
};

// The save runs in a child process, so that the limits, the lost privileges and a private file
// system end with it.
TChildSave SaveInChild(const TSaveCase& c) {
    TChildSave save;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return save;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        SaveAndReport(c, pipeFds[1]);
    }
    close(pipeFds[1]);
    char buffer[4096];
    ssize_t got;
    while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0) save.state.append(buffer, got);
    close(pipeFds[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return save;
    save.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return save;
}

class HiscoreSaveTest : public HiscoreTest, public ::testing::WithParamInterface<TSaveCase> {
protected:
    void SetUp() override {
        HiscoreTest::SetUp();
        fs::create_directory("elsewhere");
    }
};

TEST_P(HiscoreSaveTest, LeavesTheFilesAsExpected) {
    const TSaveCase& c = GetParam();
    const TChildSave save = SaveInChild(c);
    if (save.exitCode == kCantBuild) GTEST_SKIP() << "this system can't build the situation";
    ASSERT_EQ(save.exitCode, 0);
    EXPECT_EQ(save.state, StateText(c.expected));
}

const TSaveCase kSaveCases[] = {
    {"NoFile", [] {}, TShortage::None,
     {{"data", FolderState(0755)}, {"data/hiscore.dat", FileState(0644, kNew)},
      {"elsewhere", FolderState(0755)}}},
    {"PlainFile", [] { PutFile(kFile, kOld, 0644); }, TShortage::None,
     {{"data", FolderState(0755)}, {"data/hiscore.dat", FileState(0644, kNew)},
      {"elsewhere", FolderState(0755)}}},
    {"Mode0600", [] { PutFile(kFile, kOld, 0600); }, TShortage::None,
     {{"data", FolderState(0755)}, {"data/hiscore.dat", FileState(0600, kNew)},
      {"elsewhere", FolderState(0755)}}},
    {"SetIdAndStickyBits", [] { PutFile(kFile, kOld, 07755); }, TShortage::None,
     {{"data", FolderState(0755)}, {"data/hiscore.dat", FileState(0755, kNew)},
      {"elsewhere", FolderState(0755)}}},
    {"AnotherOwnerAndGroup",
     [] {
         PutFile(kFile, kOld, 0666);
         GiveAway(kFile, 1234, 5678);
     },
     TShortage::None,
     {{"data", FolderState(0755)}, {"data/hiscore.dat", FileState(0666, kNew, " owned by 1234:5678")},
      {"elsewhere", FolderState(0755)}}},
    {"LinkToAFile",
     [] {
         PutFile("elsewhere/score", kOld, 0664);  // a mode that the umask 022 would narrow
         fs::create_symlink("../elsewhere/score", kFile);
     },
     TShortage::None,
     {{"data", FolderState(0755)}, {"data/hiscore.dat", LinkState("../elsewhere/score")},
      {"elsewhere", FolderState(0755)}, {"elsewhere/score", FileState(0664, kNew)}}},
    {"LinkToAFileBesideAnUnrelatedTmp",
     [] {
         PutFile("elsewhere/score", kOld, 0644);
         PutFile("elsewhere/score.tmp", kVictim, 0644);
         fs::create_symlink("../elsewhere/score", kFile);
     },
     TShortage::None,
     {{"data", FolderState(0755)}, {"data/hiscore.dat", LinkState("../elsewhere/score")},
      {"elsewhere", FolderState(0755)}, {"elsewhere/score", FileState(0644, kNew)},
      {"elsewhere/score.tmp", FileState(0644, kVictim)}}},
    {"LinkToAFileNotYetMade", [] { fs::create_symlink("../elsewhere/score", kFile); },
     TShortage::None,
     {{"data", FolderState(0755)}, {"data/hiscore.dat", LinkState("../elsewhere/score")},
      {"elsewhere", FolderState(0755)}, {"elsewhere/score", FileState(0644, kNew)}}},
    {"StaleLinkAtATemporaryName",
     [] {
         PutFile(kFile, kOld, 0644);
         PutFile("elsewhere/victim", kVictim, 0644);
         fs::create_symlink("../elsewhere/victim", kLeftover);
     },
     TShortage::None,
     {{"data", FolderState(0755)}, {"data/hiscore.dat", FileState(0644, kNew)},
      {kLeftover, LinkState("../elsewhere/victim")}, {"elsewhere", FolderState(0755)},
      {"elsewhere/victim", FileState(0644, kVictim)}}},
    {"LeftoverTemporaryFile",
     [] {
         PutFile(kFile, kOld, 0644);
         PutFile(kLeftover, {0x7F, 0x7F}, 0644);
     },
     TShortage::None,
     {{"data", FolderState(0755)}, {"data/hiscore.dat", FileState(0644, kNew)},
      {"elsewhere", FolderState(0755)}}},
    {"FolderAtATemporaryName",
     [] {
         PutFile(kFile, kOld, 0644);
         fs::create_directory(kLeftover);
     },
     TShortage::None,
     {{"data", FolderState(0755)}, {"data/hiscore.dat", FileState(0644, kNew)},
      {kLeftover, FolderState(0755)}, {"elsewhere", FolderState(0755)}}},
    {"ReadOnlyFile", [] { PutFile(kFile, kOld, 0444); }, TShortage::None,
     {{"data", FolderState(0755)}, {"data/hiscore.dat", FileState(0444, kOld)},
      {"elsewhere", FolderState(0755)}}},
    {"ReadOnlyFolderWithAWritableFile",
     [] {
         PutFile(kFile, kOld, 0644);
         fs::permissions("data", fs::perms(0555));
     },
     TShortage::None,
     {{"data", FolderState(0555)}, {"data/hiscore.dat", FileState(0644, kNew)},
      {"elsewhere", FolderState(0755)}}},
    {"FolderInPlaceOfTheFile", [] { fs::create_directory(kFile); }, TShortage::None,
     {{"data", FolderState(0755)}, {"data/hiscore.dat", FolderState(0755)},
      {"elsewhere", FolderState(0755)}}},
    {"FullDisk", [] { PutFile(kFile, kOld, 0644); }, TShortage::DiskSpace,
     {{"data", FolderState(0755)}, {"data/hiscore.dat", FileState(0644, kOld)},
      {"elsewhere", FolderState(0755)}}},
    {"NoRoomForANewFile", [] { PutFile(kFile, kOld, 0644); }, TShortage::RoomForAFile,
     {{"data", FolderState(0755)}, {"data/hiscore.dat", FileState(0644, kOld)},
      {"elsewhere", FolderState(0755)}}},
    {"NoDescriptorsLeft", [] { PutFile(kFile, kOld, 0644); }, TShortage::Descriptors,
     {{"data", FolderState(0755)}, {"data/hiscore.dat", FileState(0644, kOld)},
      {"elsewhere", FolderState(0755)}}},
};

INSTANTIATE_TEST_SUITE_P(Situations, HiscoreSaveTest, ::testing::ValuesIn(kSaveCases),
                         [](const ::testing::TestParamInfo<TSaveCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
