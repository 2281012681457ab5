// Writes the seed corpus of png_fuzz: tiny pictures of every colour type, several depths, a tRNS
// key and an interlaced one, built with libpng. Run by hand from the repository's top folder:
//   c++ -O2 -I tests/platform fuzz/platform/make_png_seeds.cpp $(pkg-config --cflags --libs libpng) \
//       -o make_png_seeds && ./make_png_seeds fuzz/corpus/png
#include <cstdio>
#include <string>
#include <vector>

#include "png_fixture.h"

namespace {
// A width × height picture whose packed rows are a simple ramp.
PngSpec Ramp(int width, int height, int colorType, int bitDepth) {
    PngSpec spec;
    spec.width = width;
    spec.height = height;
    spec.colorType = colorType;
    spec.bitDepth = bitDepth;
    const int channels = colorType == PNG_COLOR_TYPE_RGB ? 3 : colorType == PNG_COLOR_TYPE_RGBA ? 4
                       : colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 1;
    const size_t rowBytes = (static_cast<size_t>(width) * channels * bitDepth + 7) / 8;
    for (size_t i = 0; i < rowBytes * height; ++i) spec.rows.push_back(static_cast<uint8_t>(i * 37));
    return spec;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_png_seeds <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::vector<std::pair<std::string, PngSpec>> seeds = {
        {"gray1.png", Ramp(5, 3, PNG_COLOR_TYPE_GRAY, 1)},
        {"gray8.png", Ramp(4, 4, PNG_COLOR_TYPE_GRAY, 8)},
        {"grayalpha16.png", Ramp(3, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 16)},
        {"rgb8.png", Ramp(4, 3, PNG_COLOR_TYPE_RGB, 8)},
        {"rgba16.png", Ramp(2, 2, PNG_COLOR_TYPE_RGBA, 16)},
    };
    PngSpec palette = Ramp(6, 2, PNG_COLOR_TYPE_PALETTE, 2);
    palette.palette = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    palette.paletteAlpha = {0, 128};
    seeds.push_back({"palette2trns.png", palette});
    PngSpec keyed = Ramp(3, 3, PNG_COLOR_TYPE_RGB, 8);
    keyed.keyed = true;
    keyed.key.red = 37;
    seeds.push_back({"rgb8key.png", keyed});
    PngSpec interlaced = Ramp(9, 9, PNG_COLOR_TYPE_RGBA, 8);
    interlaced.interlaced = true;
    seeds.push_back({"rgba8interlaced.png", interlaced});
    for (const auto& seed : seeds) {
        const std::vector<uint8_t> bytes = EncodePng(seed.second);
        if (bytes.empty() || !WriteFile(folder + "/" + seed.first, bytes)) {
            std::fprintf(stderr, "make_png_seeds: could not write %s/%s\n", folder.c_str(), seed.first.c_str());
            return 1;
        }
    }
    return 0;
}
