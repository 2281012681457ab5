// Reading a data file whole for the loaders, and the note of why the last load failed; internal
// to the layer. Relies on the C library's files; LoadFault (stream.h) reads the note.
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
// The whole content of a file of at most maxBytes; false, with the fault noted, when the file is
// missing, a folder, not a plain file, unreadable or larger.
bool ReadDataFile(const std::string& path, std::vector<uint8_t>& bytes,
                  size_t maxBytes = std::numeric_limits<size_t>::max());
