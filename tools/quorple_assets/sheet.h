// The sprite sheet: the palette of colour keys, pixel-art and stage-map sources, the placement of
// every frame by the game's four cuts, and the assembled picture.
// Relies on source_text.h for reading and errors.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

constexpr int kSheetWidth = 64;
constexpr int kSheetHeight = 28 * 48;
constexpr int kKeyCount = 25;
constexpr int kArtKeyCount = 13;  // keys 0 to 12 colour every picture that shows
constexpr int kTransparent = -1;  // a pixel of no key

// The four ways the game cuts the sheet, by cell size.
enum class TCut { Digits, Hero, Screen, Tile };

struct TCutShape {
    const char* name;
    int width;
    int height;
    int frameCount;  // frames the game cuts
};
const TCutShape& ShapeOf(TCut cut);

struct TRect {
    int x, y, w, h;
};
// Where frame i of a cut lies on the sheet: cells run row by row from the top-left.
TRect FrameRect(TCut cut, int frame);

// The colour keys and the characters that stand for them in art files and in stage maps.
struct TPalette {
    std::array<uint32_t, kKeyCount> colors{};
    std::map<char, int> artKeys;  // '.' is transparent and never a key
    std::map<char, int> mapKeys;
};
TPalette ReadPalette(const std::string& path);

// One frame's picture as key indexes (kTransparent where nothing is drawn).
struct TFrameArt {
    TCut cut = TCut::Screen;
    int frame = 0;
    bool isMap = false;
    std::vector<int> keys;  // row by row, the cut's width to a row
    std::string origin;     // "file:line" of its header, for messages
};
// Appends every frame of an art or map file.
void ReadArtFile(const std::string& path, const TPalette& palette, std::vector<TFrameArt>& frames);

// A part of the sheet that the game reads.
struct TRegion {
    std::string name;  // e.g. "hero frame 16"
    TCut cut;
    TRect rect;
};
// Throws when a region overlaps a region of another cut.
void CheckNoOverlap(const std::vector<TRegion>& regions);
// Throws when a frame that the game uses is missing or one is given twice.
void CheckComplete(const std::vector<TFrameArt>& frames);
// Throws when a playable stage map lacks its solid outer ring, an open start or its pickups.
void CheckStageMap(const TFrameArt& map);

struct TSheet {
    int width = kSheetWidth;
    int height = kSheetHeight;
    std::vector<uint32_t> argb;  // 0 is transparent
};
// Checks the frames, then paints the key row and every frame.
TSheet AssembleSheet(const TPalette& palette, const std::vector<TFrameArt>& frames);
