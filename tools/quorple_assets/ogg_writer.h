// Ogg Vorbis encoding of mono samples through libvorbisenc, with fixed settings and a fixed stream
// serial number so that the same samples always give the same bytes.
#pragma once

#include <string>
#include <vector>

// Throws TAssetError naming the file when it can't be written.
void WriteOggVorbis(const std::string& path, const std::vector<float>& samples, int sampleRate);
