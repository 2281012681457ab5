// File streams of little-endian IEEE-754 singles, and the few file operations the games need.
// Relies on stream.h and the C library's FILE streams.
#include "platform/stream.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>

namespace {
// A file that no one may write is never opened for writing, even by a user whom the system would
// let write anyway.
bool MarkedReadOnly(const struct stat& info) { return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

// Asked of the open file itself, so a stream made on any FILE knows whether it may read. Only a
// descriptor known to be write only refuses.
bool OpenForReading(std::FILE* file) {
    if (!file) return false;
    const int fd = fileno(file);
    const int mode = fd < 0 ? -1 : fcntl(fd, F_GETFL);
    return mode == -1 || (mode & O_ACCMODE) != O_WRONLY;
}
}  // namespace

TStream::TStream(std::FILE* file) : file_(file), readable_(OpenForReading(file)) {}

// A write-only stream refuses before touching the file: a failed read would set the file's error
// flag, and Close would then report good writes as lost.
bool TStream::ReadFloat(float& value) {
    if (!file_ || !readable_) return false;
    PrepareFor(Direction::Reading);
    uint8_t bytes[4];
    if (std::fread(bytes, 1, 4, file_) != 4) return false;
    const uint32_t bits = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                          static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    std::memcpy(&value, &bits, 4);
    return true;
}

bool TStream::WriteFloat(float value) {
    if (!file_) return false;
    PrepareFor(Direction::Writing);
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    const uint8_t bytes[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                              static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
    return std::fwrite(bytes, 1, 4, file_) == 4;
}

// A FILE open for update must be repositioned between reading and writing.
void TStream::PrepareFor(Direction direction) {
    if (last_ != Direction::None && last_ != direction) std::fseek(file_, 0, SEEK_CUR);
    last_ = direction;
}

bool TStream::Close() {
    if (!file_) return true;
    const bool flushed = std::fflush(file_) == 0 && !std::ferror(file_);
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return flushed && closed;
}

TStreamPtr OpenFileStream(const std::string& path, bool readable, bool writeable) {
    (void)readable;  // every stream can read; the mode only differs in allowing writes
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
    if (writeable && MarkedReadOnly(info)) return nullptr;
    std::FILE* file = std::fopen(path.c_str(), writeable ? "r+b" : "rb");
    if (!file) return nullptr;
    return std::make_shared<TStream>(file);
}

TStreamPtr CreateFileStream(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return nullptr;
    return std::make_shared<TStream>(file);
}

bool FileExists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

