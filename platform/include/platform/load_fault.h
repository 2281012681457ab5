// Why a data file could not be loaded, for the loaders of images and sounds.
// Relies on nothing; image.h and sound.h include it.
#pragma once

#include <string>

// Why the last LoadFrameStrip or LoadSoundClip that answered nullptr did, as the words that follow
// the file's name in a message ("the file is missing", "not a PNG image"); empty after a load
// that worked.
const std::string& LoadFault();
