// File streams with 4-byte little-endian IEEE-754 floats, and replacing a file whole. Paths are
// relative to the working directory, which start-up sets to the program's own directory.
#pragma once

#include <cstdio>
#include <functional>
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

// Fills a file given to it, once; false when the writing failed.
using TFileWriter = std::function<bool(TStream& file)>;

// Replaces the whole contents of the file at `path` by what `write` writes, creating the file
// where there is none; true when the file now holds exactly that.
// - Atomic: the file is filled as a new file beside the old one, forced to disk and put in its
//   place in one step, so that a crash or a power cut at any moment leaves either the old contents
//   or the new, whole.
// - Nothing changes (false) when something other than a file is in its place, when the file may
//   not be written (marked read-only, or refused to this process), when `write` fails, or when the
//   disk is full or no more files can be opened.
// - Where the folder takes no new file (no permission, a read-only medium) or refuses to let the
//   new file take the old one's place (a shared sticky folder where the file is another user's,
//   a file mounted on its own, a folder that only takes additions), but the file itself may be
//   written, the file is cut and rewritten in place instead, which a crash can leave cut short.
// - A link in place of the file stays a link: the file it leads to is replaced, or created through
//   it where it leads to nothing yet.
// - The new file keeps the old one's read, write and execute permissions, nothing else, and its
//   owner and group where this process may set them, or else at least its group; a new file gets
//   the usual permissions of a new file.
// - The file beside it is made for this call alone, under a name no other file has, and removed on
//   failure; where a crash left one behind, the next replacement of the same file removes it,
//   once no process holds a lock on it or has it open for writing. A folder that lets no file go
//   keeps one such file at most: once it has one, the file is rewritten in place. Nothing else
//   is removed, and no link is followed.
// - Replacements of one file may run at once: none fails because of another, and the file holds
//   the whole of one of theirs.
bool ReplaceFileContents(const std::string& path, const TFileWriter& write);
