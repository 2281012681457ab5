// Replacing a file whole through a new file beside it; the contract is at ReplaceFileContents in
// stream.h. Relies on POSIX: exclusive creation, fsync, rename, advisory locks, folder listing.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/stream.h"

namespace {

const std::string kTemporarySuffix = ".tmp";
constexpr size_t kUniqueDigits = 16;

// The file a replacement writes: the one at the path, or the one a link there leads to.
struct TTarget {
    std::string path;
    bool exists = false;
    bool linkToNothing = false;  // a link to a file yet to be made: created through the link
    struct stat info {};
};

// False when nothing may take the place of what is at the path. A file this process may not
// write is protected: a new file in its place would bypass that.
bool FindTarget(const std::string& path, TTarget& target) {
    target.path = path;
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) return errno == ENOENT;
    if (S_ISLNK(info.st_mode)) {
        char* resolved = realpath(path.c_str(), nullptr);
        if (!resolved) {
            target.linkToNothing = errno == ENOENT;
            return target.linkToNothing;
        }
        target.path = resolved;
        std::free(resolved);
        if (stat(target.path.c_str(), &info) != 0) return false;
    }
    target.exists = true;
    target.info = info;
    return S_ISREG(info.st_mode) && OpenFileStream(target.path, true, true) != nullptr;
}

std::string FolderOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Digits that no other replacement is likely to pick; the name is created exclusively, so digits
// already taken only cost another try.
std::string UniqueDigits() {
    uint64_t bits = 0;
    if (getentropy(&bits, sizeof bits) != 0)
        bits = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
               static_cast<uint64_t>(getpid()) << 40;
    char digits[kUniqueDigits + 1];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(bits));
    return digits;
}

bool IsLowerHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// Whether a name in the folder is of the kind a replacement of the file `name` gives its new file.
bool IsTemporaryNameFor(const std::string& entry, const std::string& name) {
    const std::string prefix = name + ".";
    if (entry.size() != prefix.size() + kUniqueDigits + kTemporarySuffix.size()) return false;
    if (entry.compare(0, prefix.size(), prefix) != 0) return false;
    if (entry.compare(prefix.size() + kUniqueDigits, std::string::npos, kTemporarySuffix) != 0)
        return false;
    const auto digits = entry.begin() + static_cast<std::ptrdiff_t>(prefix.size());
    return std::all_of(digits, digits + kUniqueDigits, IsLowerHexDigit);
}

// A file left by a replacement cut short: a replacement in progress holds a lock on its file until
// the file is in place. Where the file system has no locks, nothing counts as left.
bool Abandoned(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info;
    const bool abandoned =
        fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return abandoned;
}

// Removes the files that replacements of the target cut short left beside it. The listing is
// closed first, so that it holds no descriptor while the files are looked at.
void RemoveLeftovers(const std::string& targetPath) {
    const std::string folder = FolderOf(targetPath);
    const std::string name = NameOf(targetPath);
    DIR* listing = opendir(folder.c_str());
    if (!listing) return;
    std::vector<std::string> leftovers;
    while (const dirent* entry = readdir(listing))
        if (IsTemporaryNameFor(entry->d_name, name)) leftovers.push_back(folder + "/" + entry->d_name);
    closedir(listing);
    for (const std::string& path : leftovers)
        if (Abandoned(path)) unlink(path.c_str());
}

// The permissions, which the umask may have narrowed at creation, while the file is still this
// process's own; then the owner and group where this process may set them, or else the group.
void KeepPermissionsAndOwner(int fd, const struct stat& old) {
    (void)fchmod(fd, old.st_mode & 0777);
    if (fchown(fd, old.st_uid, old.st_gid) != 0) (void)fchown(fd, static_cast<uid_t>(-1), old.st_gid);
}

struct TTemporary {
    std::string path;
    int fd = -1;
    int error = 0;  // why it couldn't be made, when fd is -1
};

// The new file beside the target, made exclusively, so that nothing already at its name (a
// planted link above all) is ever opened, and locked until it is in place.
TTemporary CreateTemporary(const TTarget& target) {
    const mode_t mode = target.exists ? target.info.st_mode & 0777 : 0666;
    TTemporary temp;
    for (int attempt = 0; attempt < 8 && temp.fd < 0; ++attempt) {
        temp.path = target.path + "." + UniqueDigits() + kTemporarySuffix;
        temp.fd = open(temp.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        temp.error = temp.fd < 0 ? errno : 0;
        if (temp.error != 0 && temp.error != EEXIST) break;
    }
    if (temp.fd < 0) return temp;
    (void)flock(temp.fd, LOCK_EX | LOCK_NB);
    if (target.exists) KeepPermissionsAndOwner(temp.fd, target.info);
    return temp;
}

// Writes through a duplicate descriptor, so that once the stream's own close has handed its bytes
// to the system, fd is still open to force them to disk.
bool WriteAndSync(int fd, const TFileWriter& write) {
    const int streamFd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    std::FILE* file = streamFd < 0 ? nullptr : fdopen(streamFd, "wb");
    if (!file) {
        if (streamFd >= 0) close(streamFd);
        return false;
    }
    TStream stream(file);
    bool written = write(stream);
    written = stream.Close() && written;
    return written && fsync(fd) == 0;
}

// Makes a finished rename survive a power cut.
void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// Fills the new file and moves it over the target, which is therefore always either the old file
// or the new one. The descriptor, and with it the lock, stays open until the move is done.
bool FillAndMove(const TTemporary& temp, const std::string& targetPath, const TFileWriter& write) {
    const bool moved =
        WriteAndSync(temp.fd, write) && rename(temp.path.c_str(), targetPath.c_str()) == 0;
    if (!moved) unlink(temp.path.c_str());
    close(temp.fd);
    if (moved) SyncFolder(FolderOf(targetPath));
    return moved;
}

// Only these refusals leave a rewrite in place worth trying: on a full disk it could fail half
// done and lose the old contents.
bool FolderRefusesNewFiles(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// Cuts the file to nothing and writes it anew: not proof against a crash.
bool RewriteInPlace(const std::string& path, const TFileWriter& write) {
    TStreamPtr stream = CreateFileStream(path);
    if (!stream) return false;
    const bool written = write(*stream);
    return stream->Close() && written;
}

}  // namespace

bool ReplaceFileContents(const std::string& path, const TFileWriter& write) {
    TTarget target;
    if (!FindTarget(path, target)) return false;
    if (target.linkToNothing) return RewriteInPlace(path, write);
    RemoveLeftovers(target.path);
    const TTemporary temp = CreateTemporary(target);
    if (temp.fd >= 0) return FillAndMove(temp, target.path, write);
    return FolderRefusesNewFiles(temp.error) && RewriteInPlace(target.path, write);
}
