// File streams with 4-byte little-endian IEEE-754 floats. Paths are relative to the working
// directory, which start-up sets to the program's own directory.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

// An open file. Closing is also done when the last reference goes.
class TStream {
public:
    explicit TStream(std::FILE* file);
    ~TStream() { Close(); }
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;

    // Reads 4 bytes as a little-endian single; false (value untouched) when fewer are left or the
    // stream is write only.
    bool ReadFloat(float& value);
    // Writes 4 bytes; false on failure.
    bool WriteFloat(float value);
    // Flushes and closes; false when the data could not be written. Later calls do nothing.
    bool Close();

private:
    enum class Direction { None, Reading, Writing };
    void PrepareFor(Direction direction);

    std::FILE* file_;
    bool readable_;
    Direction last_ = Direction::None;
};
using TStreamPtr = std::shared_ptr<TStream>;

// An existing file opened from its start (writeable: also for writing); nullptr when missing or
// not accessible that way.
TStreamPtr OpenFileStream(const std::string& path, bool readable, bool writeable);
// A file created or cut to 0 bytes, write only; nullptr when that fails.
TStreamPtr CreateFileStream(const std::string& path);

bool FileExists(const std::string& path);
// Why the last LoadFrameStrip or LoadSoundClip that answered nullptr did, as the words that follow
// the file's name in a message ("the file is missing", "not a PNG image"); empty after a load
// that worked.
const std::string& LoadFault();
// Atomically replaces `to` by `from` (same folder); false on failure.
bool RenameFile(const std::string& from, const std::string& to);
bool DeleteFile(const std::string& path);
