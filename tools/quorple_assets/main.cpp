// quorple_assets: turns the text sources of quorple's art, stage maps and scores into the sprite
// sheet and the sound files. A fault in a source stops it with a message naming the file and line.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "ogg_writer.h"
#include "platform/image.h"
#include "sheet.h"
#include "source_text.h"
#include "synth.h"

namespace {

void BuildSheet(const std::string& palettePath, const std::string& outPath,
                const std::vector<std::string>& artPaths)
{
    TPalette palette = ReadPalette(palettePath);
    std::vector<TFrameArt> frames;
    for (const std::string& path : artPaths) {
        ReadArtFile(path, palette, frames);
    }
    TSheet sheet = AssembleSheet(palette, frames);
    if (!SavePng(outPath, sheet.width, sheet.height, sheet.argb.data(), true)) {
        throw TAssetError(outPath + ": cannot be written");
    }
}

void BuildSound(const std::string& scorePath, const std::string& outPath)
{
    TScore score = ReadScore(scorePath);
    WriteOggVorbis(outPath, RenderScore(score), score.sampleRate);
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: quorple_assets sheet <palette> <out.png> <art or map files...>\n"
                 "       quorple_assets sound <score> <out.ogg>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() >= 4 && args[0] == "sheet") {
            BuildSheet(args[1], args[2], std::vector<std::string>(args.begin() + 3, args.end()));
        } else if (args.size() == 3 && args[0] == "sound") {
            BuildSound(args[1], args[2]);
        } else {
            return Usage();
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quorple_assets: %s\n", error.what());
        std::remove(args[2].c_str());  // no half-written output for the build to take as done
        return 1;
    }
    return 0;
}
