// The high-score file: four bytes, a little-endian single, read at start-up and replaced by a
// stage change that finds the score above the best. Relies on the platform's file streams, and on
// POSIX file calls for a replacement that a crash or a power cut can't leave half done.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "routines.h"
#include "state.h"

namespace {

const char* const kHiscorePath = "data/hiscore.dat";

// The stored value truncated toward zero; nothing for a value no int32 can hold (NaN and the
// infinities included), which the game never writes.
bool HiscoreFromStored(float stored, int32_t& value) {
    double whole = std::trunc(static_cast<double>(stored));
    if (!(whole >= -2147483648.0 && whole <= 2147483647.0)) return false;
    value = static_cast<int32_t>(whole);
    return true;
}

// A file that exists but can't be opened for writing is protected: renaming over it would
// bypass that, so it stays as it is.
bool HiscoreFileProtected() {
    return FileExists(kHiscorePath) && !OpenFileStream(kHiscorePath, true, true);
}

// The file a save writes: the score file itself, or the one a link in its place leads to (the
// link stays), with the mode that its replacement keeps.
struct THiscoreTarget {
    std::string path;
    bool exists = false;
    mode_t mode = 0666;  // a new file: the usual mode less the user's umask
    bool replaceable = true;  // false: a link to a file yet to be made, which is created through it
};

// False when there's no file to save to: a folder or another non-file in its place.
bool FindHiscoreTarget(THiscoreTarget& target) {
    target.path = kHiscorePath;
    struct stat info;
    if (lstat(kHiscorePath, &info) != 0) return errno == ENOENT;
    if (S_ISLNK(info.st_mode)) {
        char* resolved = realpath(kHiscorePath, nullptr);
        if (!resolved) {
            target.replaceable = false;
            return true;
        }
        target.path = resolved;
        std::free(resolved);
        if (stat(target.path.c_str(), &info) != 0) return false;
    }
    target.exists = true;
    target.mode = info.st_mode & 07777;
    return S_ISREG(info.st_mode);
}

std::string FolderOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes a finished rename survive a power cut.
void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// The temporary file beside the target, always a new file: a leftover of an interrupted save is
// removed first, and whatever then sits at the path (a planted link above all) makes this fail
// instead of being opened. -1 when it can't be made.
int CreateTemporaryFile(const std::string& path, const THiscoreTarget& target) {
    unlink(path.c_str());
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        target.mode & 0777);
    // The umask may have narrowed the mode; never widened it, so a failure here is harmless.
    if (fd >= 0 && target.exists) (void)fchmod(fd, target.mode);
    return fd;
}

// Writes the 4 bytes to the open temporary file and forces them to disk. The stream writes
// through a duplicate descriptor, so that after the stream's own close has handed its bytes to
// the system, fd is still open to flush them to disk.
bool WriteAndSync(int fd) {
    const int streamFd = dup(fd);
    std::FILE* file = streamFd < 0 ? nullptr : fdopen(streamFd, "wb");
    if (!file) {
        if (streamFd >= 0) close(streamFd);
        return false;
    }
    TStream stream(file);
    bool written = stream.WriteFloat(static_cast<float>(hiscore));  // nearest, ties to even
    written = stream.Close() && written;
    return written && fsync(fd) == 0;
}

enum class TReplaceResult { Replaced, NoTemporaryFile, Failed };

// Replaces the target by a temporary file beside it, so that the target is always either the old
// file or the new one. Whatever fails after the temporary file exists, it goes, and the old file
// stays as it was.
TReplaceResult ReplaceThroughTemporaryFile(const THiscoreTarget& target) {
    const std::string tempPath = target.path + ".tmp";
    const int fd = CreateTemporaryFile(tempPath, target);
    if (fd < 0) return TReplaceResult::NoTemporaryFile;
    bool done = WriteAndSync(fd);
    done = close(fd) == 0 && done;
    if (!done || rename(tempPath.c_str(), target.path.c_str()) != 0) {
        unlink(tempPath.c_str());
        return TReplaceResult::Failed;
    }
    SyncFolder(FolderOf(target.path));
    return TReplaceResult::Replaced;
}

// Cuts the file to nothing and writes it anew, creating it if need be: not proof against a
// crash, but it saves where the folder takes no new file or a link names a file not yet made.
void RewriteInPlace(const THiscoreTarget& target) {
    TStreamPtr stream = CreateFileStream(target.path);
    if (!stream) return;
    stream->WriteFloat(static_cast<float>(hiscore));  // nearest, ties to even
    stream->Close();
}

// Replaces the file where a replacement can be made, and rewrites it in place where it can't.
void WriteHiscoreFile() {
    THiscoreTarget target;
    if (HiscoreFileProtected() || !FindHiscoreTarget(target)) return;
    if (!target.replaceable ||
        ReplaceThroughTemporaryFile(target) == TReplaceResult::NoTemporaryFile)
        RewriteInPlace(target);
}

}  // namespace

// A missing, protected or short file, or a value out of range, leaves hiscore as it is.
void ReadHiscore() {
    TStreamPtr stream = OpenFileStream(kHiscorePath, true, true);
    if (!stream) return;
    float stored = 0.0f;
    int32_t value = 0;
    if (stream->ReadFloat(stored) && HiscoreFromStored(stored, value)) hiscore = value;
    stream->Close();
}

// Only a score strictly above the best is saved; a save that fails keeps the raised best in memory.
void SaveHiscore() {
    if (score <= hiscore) return;
    hiscore = score;
    WriteHiscoreFile();
}
