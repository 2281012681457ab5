// Reading a data file whole for the loaders, and the note of why the last load failed; internal
// to the layer. Relies on POSIX files; LoadFault (load_fault.h) reads the note.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

// Forgets the fault of an earlier load: called as each load begins.
void ClearLoadFault();
// Notes why the load under way failed, as the words that follow the file's name in a message.
// The first note of a load is kept: it is the nearest to the cause.
void NoteLoadFault(const std::string& why);
// The whole content of a regular file of at most maxBytes; false at once, with the fault noted,
// when the file is missing, unreadable or larger, or when a folder, a pipe, a device or a socket
// stands in its place.
bool ReadDataFile(const std::string& path, std::vector<uint8_t>& bytes,
                  size_t maxBytes = std::numeric_limits<size_t>::max());
