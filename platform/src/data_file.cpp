// Whole data files read for the image and sound loaders, and why the last load failed.
// Relies on POSIX files and errno.
#include "data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/load_fault.h"

namespace {

std::string loadFault;

std::string SizeText(size_t bytes) {
    if (bytes >= (size_t{1} << 20) && bytes % (size_t{1} << 20) == 0)
        return std::to_string(bytes >> 20) + " MB";
    return std::to_string(bytes) + " bytes";
}

// What stands at a path that is not a regular file, named for the player.
std::string NotAFileFault(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder, not a file";
    if (S_ISFIFO(mode)) return "a pipe, not a file";
    if (S_ISSOCK(mode)) return "a socket, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a file";
    return "not a regular file";
}

std::string ReadErrorFault(int error) {
    return std::string("cannot be read (") + std::strerror(error) + ")";
}

std::string TooLargeFault(size_t maxBytes) { return "larger than " + SizeText(maxBytes); }

// Why a file that open refused can't be read, from errno. A socket refuses to open at all
// (ENXIO), so what stands there is looked up to say so.
std::string OpenFault(const std::string& path, int error) {
    struct stat info;
    if (error == ENOENT) return "the file is missing";
    if (error == ENXIO && stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return NotAFileFault(info.st_mode);
    return ReadErrorFault(error);
}

// False, with the fault noted.
bool Refuse(const std::string& why) {
    NoteLoadFault(why);
    return false;
}

// Reads to the end; false, with the fault noted, on a read error or past maxBytes (a file may
// grow after it was measured).
bool ReadAll(int fd, std::vector<uint8_t>& bytes, size_t maxBytes) {
    uint8_t chunk[65536];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got == 0) return true;
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return Refuse(ReadErrorFault(errno));
        if (static_cast<size_t>(got) > maxBytes - bytes.size())
            return Refuse(TooLargeFault(maxBytes));
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
}

// Only a regular file is read, and one known to be too large is refused before it is read.
bool ReadOpenFile(int fd, std::vector<uint8_t>& bytes, size_t maxBytes) {
    struct stat info;
    if (fstat(fd, &info) != 0) return Refuse(ReadErrorFault(errno));
    if (!S_ISREG(info.st_mode)) return Refuse(NotAFileFault(info.st_mode));
    if (static_cast<uintmax_t>(info.st_size) > maxBytes) return Refuse(TooLargeFault(maxBytes));
    // The file's reads may wait as any file's do; only the open had to be kept from waiting.
    const int flags = fcntl(fd, F_GETFL);
    if (flags != -1) (void)fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return ReadAll(fd, bytes, maxBytes);
}

}  // namespace

void ClearLoadFault() { loadFault.clear(); }

void NoteLoadFault(const std::string& why) {
    if (loadFault.empty()) loadFault = why;
}

const std::string& LoadFault() { return loadFault; }

bool ReadDataFile(const std::string& path, std::vector<uint8_t>& bytes, size_t maxBytes) {
    bytes.clear();
    // Opened without waiting: a plain open of a pipe waits for a writer, for good where none comes.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Refuse(OpenFault(path, errno));
    const bool whole = ReadOpenFile(fd, bytes, maxBytes);
    close(fd);
    if (!whole) bytes.clear();
    return whole;
}
