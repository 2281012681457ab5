// Replacing a file whole through a new file beside it; the contract is at ReplaceFileContents in
// stream.h. Relies on POSIX (exclusive creation, fsync, rename, locks, folder listing) and on
// Linux's open-file-description locks and leases.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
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

// What the new files of a replacement of `name` are named after: the name itself, or as much of it
// as leaves room for the rest of a new file's name within the folder's limit on names. Two names
// that long and alike in that much sweep each other's leftovers, which are only ever abandoned.
std::string TemporaryStem(const std::string& folder, const std::string& name) {
    const size_t tail = 1 + kUniqueDigits + kTemporarySuffix.size();
    long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
    if (limit <= 0) limit = NAME_MAX;
    const size_t room = static_cast<size_t>(limit) > tail ? static_cast<size_t>(limit) - tail : 0;
    return name.substr(0, room);
}

// Whether a name in the folder is of the kind a replacement gives the new file it names after
// `stem`.
bool IsTemporaryNameFor(const std::string& entry, const std::string& stem) {
    const std::string prefix = stem + ".";
    if (entry.size() != prefix.size() + kUniqueDigits + kTemporarySuffix.size()) return false;
    if (entry.compare(0, prefix.size(), prefix) != 0) return false;
    if (entry.compare(prefix.size() + kUniqueDigits, std::string::npos, kTemporarySuffix) != 0)
        return false;
    const auto digits = entry.begin() + static_cast<std::ptrdiff_t>(prefix.size());
    return std::all_of(digits, digits + kUniqueDigits, IsLowerHexDigit);
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the name still leads to the file open as fd, and not to something put in its place.
bool NameLeadsTo(const std::string& path, int fd) {
    struct stat named, opened;
    return lstat(path.c_str(), &named) == 0 && fstat(fd, &opened) == 0 && SameFile(named, opened);
}

// Whether the file open as fd is one that no one is using, as only a replacement cut short leaves
// it: no lock of any kind on it and no one with it open for writing. While fd stays open, the
// lock taken here keeps a save from taking the file, and the lease keeps a writer from opening it.
// A file whose use can't be told (no leases on this file system, or another user's file) is in use.
bool ClaimUnused(int fd) {
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) return false;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // Asked as an open-file-description lock, which meets the locks of this process too.
    if (fcntl(fd, F_OFD_GETLK, &lock) != 0 || lock.l_type != F_UNLCK) return false;
    if (fcntl(fd, F_SETLEASE, F_RDLCK) != 0) return false;
    // The holder of a lease is sent SIGIO, which ends a process, when someone opens the file for
    // writing: with no owner, no one is.
    (void)fcntl(fd, F_SETOWN, 0);
    return true;
}

// Removes the file at the path if a replacement cut short left it; false when the folder refused
// to let it go. Anything but a plain file is left unopened: opening a FIFO would wake a writer
// waiting on it.
bool RemoveIfLeft(const std::string& path) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return true;
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return true;
    bool removed = true;
    if (NameLeadsTo(path, fd) && ClaimUnused(fd) && NameLeadsTo(path, fd))
        removed = unlink(path.c_str()) == 0 || errno == ENOENT;
    close(fd);
    return removed;
}

// Removes the files that replacements of the target cut short left beside it; false when the
// folder keeps one that should go, as it would keep every new file. The listing is closed first,
// so that it holds no descriptor while the files are looked at.
bool RemoveLeftovers(const std::string& folder, const std::string& stem) {
    DIR* listing = opendir(folder.c_str());
    if (!listing) return true;
    std::vector<std::string> leftovers;
    while (const dirent* entry = readdir(listing))
        if (IsTemporaryNameFor(entry->d_name, stem)) leftovers.push_back(folder + "/" + entry->d_name);
    closedir(listing);
    bool allRemoved = true;
    for (const std::string& path : leftovers) allRemoved = RemoveIfLeft(path) && allRemoved;
    return allRemoved;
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
// planted link above all) is ever opened, and locked until it is in place. Being open for writing
// from the moment it exists is what keeps another replacement's sweep off it; it is open for
// reading too, for the copy that a refused move falls back to.
TTemporary CreateTemporary(const TTarget& target, const std::string& stem) {
    const mode_t mode = target.exists ? target.info.st_mode & 0777 : 0666;
    TTemporary temp;
    for (int attempt = 0; attempt < 8 && temp.fd < 0; ++attempt) {
        temp.path = FolderOf(target.path) + "/" + stem + "." + UniqueDigits() + kTemporarySuffix;
        temp.fd = open(temp.path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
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

// A move that the file's place refuses, however the new file was made: a sticky folder where the
// file is another user's, a file mounted on its own, a folder that only takes additions.
bool MoveRefused(int error) {
    return error == EPERM || error == EACCES || error == EBUSY || error == EXDEV;
}

enum class TMove { Done, Failed, Refused };

// Fills the new file and moves it over the target, which is therefore always either the old file
// or the new one. The caller closes the descriptor, and with it the lock, once the move is done or
// given up.
TMove FillAndMove(const TTemporary& temp, const std::string& targetPath, const TFileWriter& write) {
    if (!WriteAndSync(temp.fd, write)) return TMove::Failed;
    if (rename(temp.path.c_str(), targetPath.c_str()) != 0)
        return MoveRefused(errno) ? TMove::Refused : TMove::Failed;
    SyncFolder(FolderOf(targetPath));
    return TMove::Done;
}

// Only these refusals leave a rewrite in place worth trying: on a full disk it could fail half
// done and lose the old contents.
bool FolderRefusesNewFiles(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// The file cut to nothing for writing anew; created only where `create` says so, as a file
// already there may be opened but not created in a shared sticky folder.
std::FILE* OpenToRewrite(const std::string& path, bool create) {
    const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
    std::FILE* file = fd < 0 ? nullptr : fdopen(fd, "wb");
    if (!file && fd >= 0) close(fd);
    return file;
}

// Cuts the file to nothing and writes it anew: not proof against a crash.
bool RewriteInPlace(const std::string& path, bool create, const TFileWriter& write) {
    std::FILE* file = OpenToRewrite(path, create);
    if (!file) return false;
    TStream stream(file);
    const bool written = write(stream);
    return stream.Close() && written;
}

// Writes what the new file holds into the file itself, cut to nothing first: not proof against a
// crash.
bool CopyInPlace(int fromFd, const std::string& path) {
    std::FILE* to = OpenToRewrite(path, false);
    if (!to) return false;
    char buffer[4096];
    off_t offset = 0;
    ssize_t got = 0;
    bool copied = true;
    while (copied && (got = pread(fromFd, buffer, sizeof buffer, offset)) > 0) {
        copied = std::fwrite(buffer, 1, static_cast<size_t>(got), to) == static_cast<size_t>(got);
        offset += got;
    }
    return std::fclose(to) == 0 && copied && got == 0;
}

// Removes the new file that could not take the target's place. Where the folder keeps it, it is
// at least left unlocked, for a later sweep.
void Discard(const TTemporary& temp) {
    unlink(temp.path.c_str());
    close(temp.fd);
}

}  // namespace

bool ReplaceFileContents(const std::string& path, const TFileWriter& write) {
    TTarget target;
    if (!FindTarget(path, target)) return false;
    if (target.linkToNothing) return RewriteInPlace(path, true, write);
    const std::string folder = FolderOf(target.path);
    const std::string stem = TemporaryStem(folder, NameOf(target.path));
    // A folder that keeps a leftover would keep this replacement's new file too, once the move
    // into place is refused: the file is written in place rather than leave one more behind.
    if (!RemoveLeftovers(folder, stem)) return RewriteInPlace(target.path, !target.exists, write);
    const TTemporary temp = CreateTemporary(target, stem);
    if (temp.fd < 0)
        return FolderRefusesNewFiles(temp.error) && RewriteInPlace(target.path, !target.exists, write);
    const TMove move = FillAndMove(temp, target.path, write);
    const bool copied = move == TMove::Refused && CopyInPlace(temp.fd, target.path);
    if (move == TMove::Done) close(temp.fd);
    else Discard(temp);
    return move == TMove::Done || copied;
}
