// Whole data files read for the image and sound loaders, and why the last load failed.
// Relies on the C library's files and errno, and POSIX stat.
#include "data_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/stream.h"

namespace {

std::string loadFault;

std::string SizeText(size_t bytes) {
    if (bytes >= (size_t{1} << 20) && bytes % (size_t{1} << 20) == 0)
        return std::to_string(bytes >> 20) + " MB";
    return std::to_string(bytes) + " bytes";
}

// Why a file that fopen or fread refused can't be read, from errno (a folder opens, then refuses
// to be read).
std::string UnreadableFault(int error) {
    if (error == ENOENT) return "the file is missing";
    if (error == EISDIR) return "a folder, not a file";
    return std::string("cannot be read (") + std::strerror(error) + ")";
}

}  // namespace

void ClearLoadFault() { loadFault.clear(); }

void NoteLoadFault(const std::string& why) {
    if (loadFault.empty()) loadFault = why;
}

const std::string& LoadFault() { return loadFault; }

// Anything but a plain file or a folder is refused before it is opened: a FIFO would keep the
// program waiting for a writer, a device could be endless.
bool ReadDataFile(const std::string& path, std::vector<uint8_t>& bytes, size_t maxBytes) {
    bytes.clear();
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
        NoteLoadFault("not a plain file");
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        NoteLoadFault(UnreadableFault(errno));
        return false;
    }
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0 && bytes.size() <= maxBytes)
        bytes.insert(bytes.end(), chunk, chunk + got);
    const int error = std::ferror(file) ? errno : 0;
    std::fclose(file);
    if (error != 0) NoteLoadFault(UnreadableFault(error));
    else if (bytes.size() > maxBytes) NoteLoadFault("larger than " + SizeText(maxBytes));
    if (error != 0 || bytes.size() > maxBytes) {
        bytes.clear();
        return false;
    }
    return true;
}
