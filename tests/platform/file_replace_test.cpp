// Replacing a file whole: what each situation of the folders leaves, leftovers of cut replacements,
// saves running side by side. Relies on stream.h, POSIX and Linux (mounts, file attributes, /proc).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <poll.h>
#include <pwd.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "platform/stream.h"
#include "png_fixture.h"

namespace fs = std::filesystem;

namespace {

// Writes the file whole; throws where it can't, for a situation that can't be built.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (!WriteFile(path, bytes)) throw std::runtime_error("can't write " + path);
}

std::vector<uint8_t> FloatBytes(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
            static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
}

TFileWriter Floats(std::vector<float> values, bool succeeds = true) {
    return [values, succeeds](TStream& file) {
        for (float value : values)
            if (!file.WriteFloat(value)) return false;
        return succeeds;
    };
}

// The names in a folder, none followed.
std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool IsTemporaryName(const std::string& name) {
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0;
}

// Sets or clears a folder's append-only attribute (chattr +a); false where the file system or
// the process can't.
bool SetAppendOnly(const std::string& folder, bool appendOnly) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = appendOnly ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
        done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return done;
}

// A scratch folder of each test's own, in the working directory, emptied however the test left it.
class ReplaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = std::string("replace_test_") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(root_.begin(), root_.end(), '/', '_');
        Clear();
        fs::create_directory(root_);
        path_ = root_ + "/file";
    }
    void TearDown() override { Clear(); }

    void Clear() {
        std::error_code ignored;
        if (!fs::exists(fs::symlink_status(root_, ignored))) return;
        std::vector<fs::path> folders = {root_};
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root_, ignored))
            if (entry.is_directory(ignored) && !entry.is_symlink(ignored))
                folders.push_back(entry.path());
        for (const fs::path& folder : folders) {
            SetAppendOnly(folder.string(), false);
            fs::permissions(folder, fs::perms(0755), ignored);
        }
        fs::remove_all(root_, ignored);
    }

    std::string root_;
    std::string path_;
};

const std::vector<uint8_t> kOne = {0x00, 0x00, 0x80, 0x3F};
const std::vector<uint8_t> kTwo = {0x00, 0x00, 0x00, 0x40};

TEST_F(ReplaceTest, CreatesOrReplacesWholeAndLeavesNothingBeside) {
    EXPECT_TRUE(ReplaceFileContents(path_, Floats({1.0f})));
    EXPECT_TRUE(FileExists(path_));
    EXPECT_EQ(ReadFile(path_), kOne);
    WriteBytes(path_, {9, 9, 9, 9, 9, 9, 9, 9});
    EXPECT_TRUE(ReplaceFileContents(path_, Floats({2.0f})));
    EXPECT_EQ(ReadFile(path_), kTwo);
    EXPECT_FALSE(ReplaceFileContents(path_, Floats({1.0f}, false))) << "a writer that fails";
    EXPECT_EQ(ReadFile(path_), kTwo);
    EXPECT_EQ(Entries(root_), std::vector<std::string>{"file"});
    EXPECT_FALSE(ReplaceFileContents(root_, Floats({1.0f}))) << "a folder is not a file";
    EXPECT_FALSE(FileExists(root_));
    EXPECT_FALSE(ReplaceFileContents(root_ + "/no_such_folder/file", Floats({1.0f})));
}

// The process dies while writing: the old file is whole, and the next replacement clears what
// the cut one left, but not the file of a replacement still in progress, nor any other file.
TEST_F(ReplaceTest, ACutReplacementKeepsTheOldFileAndTheNextClearsWhatItLeft) {
    WriteBytes(path_, kOne);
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
    ASSERT_EQ(Entries(root_).size(), 2u) << "the cut replacement's own file";

    const std::string inProgress = path_ + ".00000000000000aa.tmp";
    WriteBytes(inProgress, {});
    const int held = open(inProgress.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    WriteBytes(path_ + ".tmp", {});
    EXPECT_TRUE(ReplaceFileContents(path_, Floats({2.0f})));
    close(held);
    EXPECT_EQ(ReadFile(path_), kTwo);
    EXPECT_EQ(Entries(root_), (std::vector<std::string>{"file", "file.00000000000000aa.tmp", "file.tmp"}));
}

// A folder that takes new files but lets none go: each save still succeeds, and what the saves
// leave behind doesn't grow with their number.
TEST_F(ReplaceTest, AFolderThatKeepsEveryFileGetsTheSaveAndOneLeftoverAtMost) {
    WriteBytes(path_, kOne);
    if (!SetAppendOnly(root_, true))
        GTEST_SKIP() << "this file system or process can't make a folder append-only";
    for (int save = 0; save < 5; ++save) {
        const float value = static_cast<float>(save);
        EXPECT_TRUE(ReplaceFileContents(path_, Floats({value}))) << "save " << save;
        EXPECT_EQ(ReadFile(path_), FloatBytes(value)) << "save " << save;
    }
    const std::vector<std::string> names = Entries(root_);
    EXPECT_LE(std::count_if(names.begin(), names.end(), IsTemporaryName), 1);
}

// A process that holds a leftover for as long as the object lives, as `hold` takes it.
class THolder {
public:
    THolder(const std::string& path, const std::function<bool(const std::string&)>& hold) {
        int ready[2], release[2];
        if (pipe(ready) != 0 || pipe(release) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(release[1]);
            const char held = hold(path) ? 'y' : 'n';
            (void)!write(ready[1], &held, 1);
            char end;
            (void)!read(release[0], &end, 1);
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        release_ = release[1];
        char held = 'n';
        holding_ = read(ready[0], &held, 1) == 1 && held == 'y';
        close(ready[0]);
    }
    ~THolder() {
        if (release_ >= 0) close(release_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    bool Holding() const { return holding_; }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool holding_ = false;
};

bool LockWith(const std::string& path, int openFlags, int command, short type) {
    const int fd = open(path.c_str(), openFlags);
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return fd >= 0 && fcntl(fd, command, &lock) == 0;
}

// A file named like a leftover that another process is using stays, whatever the use.
TEST_F(ReplaceTest, TheSweepLeavesAFileThatAnotherProcessUses) {
    struct Case { const char* name; std::function<bool(const std::string&)> hold; };
    const Case cases[] = {
        {"flock", [](const std::string& p) {
             const int fd = open(p.c_str(), O_RDONLY);
             return fd >= 0 && flock(fd, LOCK_EX) == 0;
         }},
        {"lockf", [](const std::string& p) {
             const int fd = open(p.c_str(), O_WRONLY);
             return fd >= 0 && lockf(fd, F_LOCK, 0) == 0;
         }},
        {"fcntl read lock", [](const std::string& p) { return LockWith(p, O_RDONLY, F_SETLK, F_RDLCK); }},
        {"open-file-description read lock",
         [](const std::string& p) { return LockWith(p, O_RDONLY, F_OFD_SETLK, F_RDLCK); }},
        {"open for writing", [](const std::string& p) { return open(p.c_str(), O_WRONLY) >= 0; }},
    };
    const std::string leftover = path_ + ".0123456789abcdef.tmp";
    for (const Case& c : cases) {
        WriteBytes(path_, kOne);
        WriteBytes(leftover, kTwo);
        {
            const THolder holder(leftover, c.hold);
            ASSERT_TRUE(holder.Holding()) << c.name;
            EXPECT_TRUE(ReplaceFileContents(path_, Floats({2.0f}))) << c.name;
        }
        EXPECT_EQ(ReadFile(leftover), kTwo) << c.name;
    }
    EXPECT_TRUE(ReplaceFileContents(path_, Floats({1.0f})));
    EXPECT_EQ(Entries(root_), std::vector<std::string>{"file"}) << "once no one uses it, it goes";
}

constexpr long kNoProc = -1;   // /proc can't tell
constexpr long kRunning = -2;  // in no system call

// The system call a process is blocked in, from /proc.
long CurrentSystemCall(pid_t pid) {
    std::FILE* file = std::fopen(("/proc/" + std::to_string(pid) + "/syscall").c_str(), "r");
    if (!file) return kNoProc;
    long number = kRunning;
    if (std::fscanf(file, "%ld", &number) != 1) number = kRunning;
    std::fclose(file);
    return number;
}

// A writer waiting for a reader of a FIFO named like a leftover is not woken by the sweep: it
// still gets the one reader it waits for.
TEST_F(ReplaceTest, TheSweepDoesNotOpenAFifo) {
    const std::string fifo = path_ + ".0123456789abcdef.tmp";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const pid_t writer = fork();
    if (writer == 0) {
        const int fd = open(fifo.c_str(), O_WRONLY);
        _exit(fd >= 0 && write(fd, "x", 1) == 1 ? 0 : 1);
    }
    ASSERT_GT(writer, 0);
    long call = kRunning;
    for (int wait = 0; wait < 5000 && call != SYS_openat && call != kNoProc; ++wait) {
        call = CurrentSystemCall(writer);
        if (call != SYS_openat) usleep(1000);
    }
    if (call != SYS_openat) {
        kill(writer, SIGKILL);
        waitpid(writer, nullptr, 0);
        GTEST_SKIP() << "this system can't tell that the writer waits";
    }
    EXPECT_TRUE(ReplaceFileContents(path_, Floats({1.0f})));
    EXPECT_EQ(CurrentSystemCall(writer), call) << "the writer still waits";

    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    pollfd ready{reader, POLLIN, 0};
    char byte = 0;
    EXPECT_TRUE(poll(&ready, 1, 5000) == 1 && read(reader, &byte, 1) == 1 && byte == 'x')
        << "the writer's byte reaches the reader it waited for";
    close(reader);
    if (byte != 'x') kill(writer, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the writer ended well";
    EXPECT_EQ(ReadFile(path_), kOne);
}

// Two processes replace the same file over and over: none of their replacements fails, the file
// is whole at every read, and nothing is left beside it.
TEST_F(ReplaceTest, TwoSaversAtOnceLoseNoSave) {
    constexpr int kRounds = 800;
    WriteBytes(path_, kOne);
    pid_t savers[2];
    for (int saver = 0; saver < 2; ++saver) {
        savers[saver] = fork();
        if (savers[saver] == 0) {
            int lost = 0, broken = 0;
            for (int round = 0; round < kRounds; ++round) {
                if (!ReplaceFileContents(path_, Floats({saver == 0 ? 1.0f : 2.0f}))) ++lost;
                const std::vector<uint8_t> bytes = ReadFile(path_);
                if (bytes != kOne && bytes != kTwo) ++broken;
            }
            std::printf("saver %d: %d of %d replacements failed, %d reads found the file broken\n",
                        saver, lost, kRounds, broken);
            std::fflush(stdout);
            _exit(lost == 0 && broken == 0 ? 0 : 1);
        }
        ASSERT_GT(savers[saver], 0);
    }
    for (const pid_t saver : savers) {
        int status = 0;
        ASSERT_EQ(waitpid(saver, &status, 0), saver);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(Entries(root_), std::vector<std::string>{"file"});
}

// The situations below are each built in a child process, which gives up root's power over
// permissions or becomes an ordinary user, and reports what the replacement left in the folders.

const char* const kFile = "data/score";
// A name of the kind a replacement gives its new file, as one cut short leaves it.
const char* const kLeftover = "data/score.0123456789abcdef.tmp";

// Ids that no account on the machine has, for the ordinary user the case runs as, its two groups,
// and another user.
constexpr uid_t kPlayer = 47101;
constexpr gid_t kPlayerGroup = 47101;
constexpr gid_t kSharedGroup = 47102;
constexpr uid_t kOtherUser = 47103;

// What the folders hold, path by path, without following links: a folder's mode, a file's mode,
// owner (where it isn't this process) and bytes, a link's target.
using TFolderState = std::map<std::string, std::string>;

std::string Mode(fs::perms perms) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(perms & fs::perms::mask));
    return text;
}

std::string FileState(unsigned mode, const std::vector<uint8_t>& bytes, const std::string& owner = "") {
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
std::string OwnedBy(uid_t owner, gid_t group) {
    return " owned by " + std::to_string(owner) + ":" + std::to_string(group);
}

std::string OwnerOf(const std::string& path) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) return " owner unknown";
    if (info.st_uid == geteuid() && info.st_gid == getegid()) return "";
    return OwnedBy(info.st_uid, info.st_gid);
}

std::string EntryState(const fs::directory_entry& entry) {
    const fs::file_status status = entry.symlink_status();
    const std::string path = entry.path().string();
    if (fs::is_symlink(status)) return LinkState(fs::read_symlink(entry.path()).string());
    if (fs::is_directory(status)) return FolderState(static_cast<unsigned>(status.permissions()));
    if (fs::is_fifo(status)) return "fifo";
    if (fs::is_socket(status)) return "socket";
    return FileState(static_cast<unsigned>(status.permissions()), ReadFile(path), OwnerOf(path));
}

TFolderState StateOf(const std::vector<std::string>& folders) {
    TFolderState state;
    for (const std::string& folder : folders) {
        if (!fs::exists(fs::symlink_status(folder))) continue;
        state[folder] = FolderState(static_cast<unsigned>(fs::status(folder).permissions()));
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
            state[entry.path().string()] = EntryState(entry);
    }
    return state;
}

std::string StateText(bool replaced, const TFolderState& state) {
    std::string text = replaced ? "replaced\n" : "not replaced\n";
    for (const auto& [path, what] : state) text += path + ": " + what + "\n";
    return text;
}

void PutFile(const std::string& path, const std::vector<uint8_t>& bytes, unsigned mode) {
    WriteBytes(path, bytes);
    fs::permissions(path, fs::perms(mode));
}

// Gives a file or folder away, as only root may; throws where this process may not.
void GiveAway(const std::string& path, uid_t owner, gid_t group) {
    if (lchown(path.c_str(), owner, group) != 0)
        throw std::system_error(errno, std::generic_category(), "chown " + path);
}

void Check(bool done, const char* what) {
    if (!done) throw std::system_error(errno, std::generic_category(), what);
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

// Becomes the ordinary user kPlayer, in its own group and the shared one; false where this
// process can't, or where an account already has one of the ids.
bool BecomePlayer() {
    if (getpwuid(kPlayer) || getpwuid(kOtherUser) || getgrgid(kPlayerGroup) || getgrgid(kSharedGroup))
        return false;
    const gid_t groups[] = {kPlayerGroup, kSharedGroup};
    return setgroups(2, groups) == 0 && setgid(kPlayerGroup) == 0 && setuid(kPlayer) == 0;
}

// What a save may find missing. DiskSpace: every write fails as a full disk's would (with EFBIG in
// place of ENOSPC); RoomForAFile: data/ is a file system of its own with room for no file beyond
// the ones the case puts there; Descriptors: the process can open no more files.
enum class TShortage { None, DiskSpace, RoomForAFile, Descriptors };

// Who saves: root without its power over permissions, or the ordinary user kPlayer.
enum class TSaver { Root, Player };

// A private view of the mounts, so that what the case mounts ends with the child.
void UnshareMounts() {
    Check(unshare(CLONE_NEWNS) == 0, "unshare");
    Check(mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0, "private mounts");
}

// A file system over the folder with room for the folder itself and one file.
bool MountFolderWithRoomForOneFile(const char* folder) {
    try {
        UnshareMounts();
    } catch (const std::exception&) {
        return false;
    }
    return mount("tmpfs", folder, "tmpfs", 0, "size=64k,nr_inodes=2,mode=0755") == 0;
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

// A socket bound at the path; the descriptor is left open, as a server's would be.
void PutSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    Check(path.size() < sizeof address.sun_path, "socket path");
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    Check(fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0, "bind");
}

const std::vector<uint8_t> kOld = FloatBytes(60000.0f);
const std::vector<uint8_t> kNew = FloatBytes(70000.0f);
const std::vector<uint8_t> kVictim = {'k', 'e', 'e', 'p'};
// A name that leaves fewer than the 21 characters a new file's name adds within the limit of 255.
const std::string kLongName = std::string(250, 'n');

struct TSaveCase {
    const char* name;
    std::function<void()> prepare;  // builds the situation in data/ and elsewhere/
    TShortage shortage;
    TSaver saver;
    bool replaced;
    TFolderState expected;
};

void PrintTo(const TSaveCase& c, std::ostream* out) { *out << c.name; }

constexpr int kCantBuild = 77;

// Replaces the file's 60000 by 70000 short of what the case takes away, and writes what the call
// answered and what the folders hold to `out`.
[[noreturn]] void SaveAndReport(const TSaveCase& c, const std::string& root, int out) {
    if (chdir(root.c_str()) != 0) _exit(2);
    fs::create_directory("data");
    fs::create_directory("elsewhere");
    if (c.shortage == TShortage::RoomForAFile && !MountFolderWithRoomForOneFile("data"))
        _exit(kCantBuild);
    try {
        c.prepare();
    } catch (const std::exception&) {
        _exit(kCantBuild);
    }
    if (c.saver == TSaver::Player && !BecomePlayer()) _exit(kCantBuild);
    if (!DropPermissionOverride()) _exit(2);
    umask(022);
    std::signal(SIGXFSZ, SIG_IGN);
    bool replaced = false;
    {
        const TSoftLimit fileSize(RLIMIT_FSIZE, 0, c.shortage == TShortage::DiskSpace);
        const TSoftLimit files(RLIMIT_NOFILE, static_cast<rlim_t>(LowestFreeDescriptor()),
                               c.shortage == TShortage::Descriptors);
        if (fileSize.Failed() || files.Failed()) _exit(3);
        replaced = ReplaceFileContents(kFile, Floats({70000.0f}));
    }
    const std::string state = StateText(replaced, StateOf({"data", "elsewhere"}));
    _exit(write(out, state.data(), state.size()) == static_cast<ssize_t>(state.size()) ? 0 : 5);
}

struct TChildSave {
    int exitCode = -1;
    std::string state;
};

// The save runs in a child process, so that the limits, the lost privileges, the other user and
// a private view of the mounts end with it.
TChildSave SaveInChild(const TSaveCase& c, const std::string& root) {
    TChildSave save;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return save;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        SaveAndReport(c, root, pipeFds[1]);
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

class ReplaceSituationTest : public ReplaceTest, public ::testing::WithParamInterface<TSaveCase> {};

TEST_P(ReplaceSituationTest, LeavesTheFilesAsExpected) {
    const TSaveCase& c = GetParam();
    const TChildSave save = SaveInChild(c, root_);
    if (save.exitCode == kCantBuild) GTEST_SKIP() << "this system can't build the situation";
    ASSERT_EQ(save.exitCode, 0);
    EXPECT_EQ(save.state, StateText(c.replaced, c.expected));
}

const TFolderState kPlainFolders = {{"data", FolderState(0755)}, {"elsewhere", FolderState(0755)}};

// The plain folders with these entries added or changed.
TFolderState With(std::initializer_list<std::pair<const std::string, std::string>> entries,
                  TFolderState state = kPlainFolders) {
    for (const auto& [path, what] : entries) state[path] = what;
    return state;
}

const TSaveCase kSaveCases[] = {
    {"NoFile", [] {}, TShortage::None, TSaver::Root, true,
     With({{kFile, FileState(0644, kNew)}})},
    {"PlainFile", [] { PutFile(kFile, kOld, 0644); }, TShortage::None, TSaver::Root, true,
     With({{kFile, FileState(0644, kNew)}})},
    {"Mode0600", [] { PutFile(kFile, kOld, 0600); }, TShortage::None, TSaver::Root, true,
     With({{kFile, FileState(0600, kNew)}})},
    {"SetIdAndStickyBits", [] { PutFile(kFile, kOld, 07755); }, TShortage::None, TSaver::Root, true,
     With({{kFile, FileState(0755, kNew)}})},
    {"AnotherOwnerAndGroup",
     [] {
         PutFile(kFile, kOld, 0666);
         GiveAway(kFile, 1234, 5678);
     },
     TShortage::None, TSaver::Root, true,
     With({{kFile, FileState(0666, kNew, OwnedBy(1234, 5678))}})},
    // Another user's file, written by the members of a group: a member's save keeps the group,
    // though not the owner, so that the other members can still save.
    {"GroupSharedFile",
     [] {
         PutFile(kFile, kOld, 0664);
         GiveAway(kFile, kOtherUser, kSharedGroup);
         GiveAway("data", kOtherUser, kSharedGroup);
         fs::permissions("data", fs::perms(0775));
     },
     TShortage::None, TSaver::Player, true,
     With({{"data", FolderState(0775)},
           {kFile, FileState(0664, kNew, OwnedBy(kPlayer, kSharedGroup))}})},
    // No file may take the place of another user's in a sticky folder, but the file itself may
    // be written.
    {"StickyFolderOfAnotherUser",
     [] {
         PutFile(kFile, kOld, 0666);
         GiveAway(kFile, kOtherUser, kOtherUser);
         GiveAway("data", kOtherUser, kOtherUser);
         fs::permissions("data", fs::perms(01777));
     },
     TShortage::None, TSaver::Player, true,
     With({{"data", FolderState(01777)},
           {kFile, FileState(0666, kNew, OwnedBy(kOtherUser, kOtherUser))}})},
    // A file mounted on its own, as a container's one-file volume is, can't be moved over.
    {"FileMountedOnItsOwn",
     [] {
         PutFile(kFile, kOld, 0644);
         PutFile("elsewhere/volume", kOld, 0644);
         UnshareMounts();
         Check(mount("elsewhere/volume", kFile, nullptr, MS_BIND, nullptr) == 0, "bind mount");
     },
     TShortage::None, TSaver::Root, true,
     With({{kFile, FileState(0644, kNew)}, {"elsewhere/volume", FileState(0644, kNew)}})},
    {"LinkToAFile",
     [] {
         PutFile("elsewhere/score", kOld, 0664);  // a mode that the umask 022 would narrow
         fs::create_symlink("../elsewhere/score", kFile);
     },
     TShortage::None, TSaver::Root, true,
     With({{kFile, LinkState("../elsewhere/score")}, {"elsewhere/score", FileState(0664, kNew)}})},
    {"LinkToAFileBesideAnUnrelatedTmp",
     [] {
         PutFile("elsewhere/score", kOld, 0644);
         PutFile("elsewhere/score.tmp", kVictim, 0644);
         fs::create_symlink("../elsewhere/score", kFile);
     },
     TShortage::None, TSaver::Root, true,
     With({{kFile, LinkState("../elsewhere/score")}, {"elsewhere/score", FileState(0644, kNew)},
           {"elsewhere/score.tmp", FileState(0644, kVictim)}})},
    {"LinkToAFileNotYetMade", [] { fs::create_symlink("../elsewhere/score", kFile); },
     TShortage::None, TSaver::Root, true,
     With({{kFile, LinkState("../elsewhere/score")}, {"elsewhere/score", FileState(0644, kNew)}})},
    // The name the link leads to leaves no room for the new file's usual name.
    {"LinkToALongName",
     [] {
         PutFile("elsewhere/" + kLongName, kOld, 0644);
         fs::create_symlink("../elsewhere/" + kLongName, kFile);
     },
     TShortage::None, TSaver::Root, true,
     With({{kFile, LinkState("../elsewhere/" + kLongName)},
           {"elsewhere/" + kLongName, FileState(0644, kNew)}})},
    {"StaleLinkAtATemporaryName",
     [] {
         PutFile(kFile, kOld, 0644);
         PutFile("elsewhere/victim", kVictim, 0644);
         fs::create_symlink("../elsewhere/victim", kLeftover);
     },
     TShortage::None, TSaver::Root, true,
     With({{kFile, FileState(0644, kNew)}, {kLeftover, LinkState("../elsewhere/victim")},
           {"elsewhere/victim", FileState(0644, kVictim)}})},
    {"LeftoverTemporaryFile",
     [] {
         PutFile(kFile, kOld, 0644);
         PutFile(kLeftover, {0x7F, 0x7F}, 0644);
     },
     TShortage::None, TSaver::Root, true, With({{kFile, FileState(0644, kNew)}})},
    // Only the replacement's own leftovers go: files named like one in all but the ending, and
    // anything but a plain file at a leftover's name, stay.
    {"NamesLikeALeftover",
     [] {
         PutFile(kFile, kOld, 0644);
         PutFile("data/score.0123456789abcdef.bak", kVictim, 0644);
         PutFile("data/score.0123456789abcdeg.tmp", kVictim, 0644);
         PutFile("data/scor.0123456789abcdef.tmp", kVictim, 0644);
     },
     TShortage::None, TSaver::Root, true,
     With({{kFile, FileState(0644, kNew)},
           {"data/score.0123456789abcdef.bak", FileState(0644, kVictim)},
           {"data/score.0123456789abcdeg.tmp", FileState(0644, kVictim)},
           {"data/scor.0123456789abcdef.tmp", FileState(0644, kVictim)}})},
    {"FolderAtATemporaryName",
     [] {
         PutFile(kFile, kOld, 0644);
         fs::create_directory(kLeftover);
     },
     TShortage::None, TSaver::Root, true,
     With({{kFile, FileState(0644, kNew)}, {kLeftover, FolderState(0755)}})},
    {"FifoAtATemporaryName",
     [] {
         PutFile(kFile, kOld, 0644);
         Check(mkfifo(kLeftover, 0644) == 0, "mkfifo");
     },
     TShortage::None, TSaver::Root, true, With({{kFile, FileState(0644, kNew)}, {kLeftover, "fifo"}})},
    {"SocketAtATemporaryName",
     [] {
         PutFile(kFile, kOld, 0644);
         PutSocket(kLeftover);
     },
     TShortage::None, TSaver::Root, true, With({{kFile, FileState(0644, kNew)}, {kLeftover, "socket"}})},
    {"ReadOnlyFile", [] { PutFile(kFile, kOld, 0444); }, TShortage::None, TSaver::Root, false,
     With({{kFile, FileState(0444, kOld)}})},
    {"ReadOnlyFolderWithAWritableFile",
     [] {
         PutFile(kFile, kOld, 0644);
         fs::permissions("data", fs::perms(0555));
     },
     TShortage::None, TSaver::Root, true,
     With({{"data", FolderState(0555)}, {kFile, FileState(0644, kNew)}})},
    {"FolderInPlaceOfTheFile", [] { fs::create_directory(kFile); }, TShortage::None, TSaver::Root,
     false, With({{kFile, FolderState(0755)}})},
    {"FifoInPlaceOfTheFile", [] { Check(mkfifo(kFile, 0644) == 0, "mkfifo"); }, TShortage::None,
     TSaver::Root, false, With({{kFile, "fifo"}})},
    {"FullDisk", [] { PutFile(kFile, kOld, 0644); }, TShortage::DiskSpace, TSaver::Root, false,
     With({{kFile, FileState(0644, kOld)}})},
    {"NoRoomForANewFile", [] { PutFile(kFile, kOld, 0644); }, TShortage::RoomForAFile,
     TSaver::Root, false, With({{kFile, FileState(0644, kOld)}})},
    {"NoDescriptorsLeft", [] { PutFile(kFile, kOld, 0644); }, TShortage::Descriptors,
     TSaver::Root, false, With({{kFile, FileState(0644, kOld)}})},
};

INSTANTIATE_TEST_SUITE_P(Situations, ReplaceSituationTest, ::testing::ValuesIn(kSaveCases),
                         [](const ::testing::TestParamInfo<TSaveCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
