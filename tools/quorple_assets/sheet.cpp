// The sprite sheet: palette, art and map sources, placement checks and the assembled picture.
// Relies on source_text.h; the layout follows the game's cuts of a 64-pixel-wide sheet.
#include "sheet.h"

#include <set>

#include "source_text.h"

namespace {

// Indexed by TCut, so the rows must keep the enum's order: Digits, Hero, Screen, Tile. Each row
// gives the cell size in pixels and the number of frames the game cuts.
const TCutShape kShapes[] = {
    {"digits", 5, 7, 64},
    {"hero", 16, 16, 32},
    {"screen", 64, 48, 28},
    {"tile", 8, 8, 64},
};

// The top-left 25 pixels of the sheet, one per key; they lie inside screen frame 0's cell, which
// CheckComplete keeps free of art.
const TRect kKeyRow = {0, 0, kKeyCount, 1};

// The frames the game draws or reads, by cut; screen frame 0 is the key row, made by the tool.
struct TUsedRange {
    TCut cut;
    int first, last;
};
// Ranges are inclusive: screen frames 2 to 27, hero frames 16 to 20, and so on. CheckComplete
// demands art for each of them.
const TUsedRange kUsedFrames[] = {
    {TCut::Screen, 2, 27},
    {TCut::Hero, 16, 20},
    {TCut::Digits, 5, 34},
    {TCut::Tile, 24, 40},
};

// Screen frames 15 to 23 hold stage maps; of those, 16 to 21 get the playability checks of
// CheckStageMap.
constexpr int kFirstMapFrame = 15;
constexpr int kLastMapFrame = 23;
constexpr int kFirstPlayedMap = 16;
constexpr int kLastPlayedMap = 21;
constexpr int kPickupsPerStage = 50;

// Compares the name with each cut's shape name; cut is set only on a match.
bool CutByName(const std::string& name, TCut& cut)
{
    for (TCut candidate : {TCut::Digits, TCut::Hero, TCut::Screen, TCut::Tile}) {
        if (name == ShapeOf(candidate).name) {
            cut = candidate;
            return true;
        }
    }
    return false;
}

// Edges are half-open, so rectangles that only touch don't overlap: {0,0,8,8} and {8,0,8,8} pass.
bool Overlaps(const TRect& a, const TRect& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::string FrameName(TCut cut, int frame)
{
    return std::string(ShapeOf(cut).name) + " frame " + std::to_string(frame);
}

bool IsMapFrame(TCut cut, int frame)
{
    return cut == TCut::Screen && frame >= kFirstMapFrame && frame <= kLastMapFrame;
}

// Reads "#rrggbb" into an opaque ARGB colour.
uint32_t ParseColor(const std::string& word, const std::string& file, int line)
{
    // Only '#' followed by exactly six hex digits passes; "#fff" and "a0b0c0" are refused.
    bool wellFormed = word.size() == 7 && word[0] == '#' &&
                      word.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!wellFormed) {
        FailAt(file, line, "\"" + word + "\" is not a colour like #a0b0c0");
    }
    // Alpha is forced to FF, so "#a0b0c0" becomes 0xFFA0B0C0.
    return 0xFF000000u | static_cast<uint32_t>(std::stoul(word.substr(1), nullptr, 16));
}

// reserved is the character that means "transparent" in this legend, if any.
void AddLegendChar(std::map<char, int>& legend, const std::string& word, int key, char reserved,
                   const std::string& file, int line)
{
    // "-" means the key has no character in this legend.
    if (word == "-") {
        return;
    }
    // The map legend passes '\0' as reserved, so only the art legend holds '.' back for
    // transparency.
    if (word.size() != 1 || word[0] == reserved) {
        FailAt(file, line, "\"" + word + "\" is not a single free legend character");
    }
    // emplace keeps the first mapping and reports false on a repeat, so one character can't name
    // two keys.
    if (!legend.emplace(word[0], key).second) {
        FailAt(file, line, "character '" + word + "' already stands for another key");
    }
}

// The key indexes of one grid of the art file, starting at lines[first].
std::vector<int> ReadGrid(const std::vector<std::string>& lines, size_t first, const TCutShape& shape,
                          const std::map<char, int>& legend, bool allowTransparent,
                          const std::string& file)
{
    // Rows are taken raw, not through SplitWords, so '#' and blanks in a grid count as pixels and
    // each row must be exactly the cut's width.
    std::vector<int> keys;
    for (int row = 0; row < shape.height; ++row) {
        int lineNumber = static_cast<int>(first) + row + 1;
        if (first + row >= lines.size()) {
            FailAt(file, lineNumber, "the grid ends after " + std::to_string(row) + " of " +
                                         std::to_string(shape.height) + " rows");
        }
        const std::string& text = lines[first + row];
        if (static_cast<int>(text.size()) != shape.width) {
            FailAt(file, lineNumber, "a row of " + std::to_string(text.size()) + " characters, " +
                                         std::to_string(shape.width) + " expected");
        }
        for (int column = 0; column < shape.width; ++column) {
            char c = text[column];
            // '.' is transparent only in art; in a map it must be a legend character like any
            // other.
            if (c == '.' && allowTransparent) {
                keys.push_back(kTransparent);
                continue;
            }
            auto found = legend.find(c);
            if (found == legend.end()) {
                FailAt(file, lineNumber, std::string("character '") + c + "' in column " +
                                             std::to_string(column + 1) + " is not in the legend");
            }
            keys.push_back(found->second);
        }
    }
    return keys;
}

bool IsSolidKey(int key)
{
    // Keys 3 to 6 count as walls for the stage checks; keys 7 and 8 count as pickups.
    return key >= 3 && key <= 6;
}

bool IsPickupKey(int key)
{
    return key == 7 || key == 8;
}

}  // namespace

const TCutShape& ShapeOf(TCut cut)
{
    return kShapes[static_cast<int>(cut)];
}

TRect FrameRect(TCut cut, int frame)
{
    const TCutShape& shape = ShapeOf(cut);
    // Cells fill each row of the 64-pixel sheet from the left and then wrap. A hero cell is 16
    // wide, so 4 fit a row and hero frame 17 lies at x 16, y 64.
    int perRow = kSheetWidth / shape.width;
    return {shape.width * (frame % perRow), shape.height * (frame / perRow), shape.width, shape.height};
}

TPalette ReadPalette(const std::string& path)
{
    TPalette palette;
    // Tracks which keys have a line, so duplicates are caught at once and gaps after the loop.
    std::vector<bool> seen(kKeyCount, false);
    std::vector<std::string> lines = ReadLines(path);
    for (size_t i = 0; i < lines.size(); ++i) {
        int line = static_cast<int>(i) + 1;
        std::vector<std::string> words = SplitWords(lines[i]);
        if (words.empty()) {
            continue;
        }
        // Key, colour, art character and map character are required; any further words are free
        // description.
        if (words.size() < 4) {
            FailAt(path, line, "expected: key colour art-character map-character [description]");
        }
        int key = ParseInt(words[0], path, line);
        if (key < 0 || key >= kKeyCount || seen[key]) {
            FailAt(path, line, "key " + words[0] + " is out of 0..24 or given twice");
        }
        seen[key] = true;
        palette.colors[key] = ParseColor(words[1], path, line);
        // Only the RGB bits are tested, because ParseColor always sets the alpha.
        if ((palette.colors[key] & 0xFFFFFFu) == 0) {
            FailAt(path, line, "pure black would read back as the cleared screen");
        }
        // Keys from kArtKeyCount (13) up may not appear in art, so their art character must be
        // "-".
        if (key >= kArtKeyCount && words[2] != "-") {
            FailAt(path, line, "only keys 0 to 12 may colour pictures");
        }
        if (words[3] != "-" && (key < 1 || key > 9)) {
            FailAt(path, line, "only keys 1 to 9 stand for map cells");
        }
        AddLegendChar(palette.artKeys, words[2], key, '.', path, line);
        AddLegendChar(palette.mapKeys, words[3], key, '\0', path, line);
    }
    // Every key must be present with a colour distinct from all others; these errors point at the
    // file's last line.
    for (int key = 0; key < kKeyCount; ++key) {
        if (!seen[key]) {
            FailAt(path, static_cast<int>(lines.size()), "key " + std::to_string(key) + " is missing");
        }
        for (int other = 0; other < key; ++other) {
            if (palette.colors[other] == palette.colors[key]) {
                FailAt(path, static_cast<int>(lines.size()),
                       "keys " + std::to_string(other) + " and " + std::to_string(key) +
                           " have the same colour");
            }
        }
    }
    return palette;
}

void ReadArtFile(const std::string& path, const TPalette& palette, std::vector<TFrameArt>& frames)
{
    std::vector<std::string> lines = ReadLines(path);
    size_t i = 0;
    while (i < lines.size()) {
        int line = static_cast<int>(i) + 1;
        std::vector<std::string> words = SplitWords(lines[i]);
        ++i;
        if (words.empty()) {
            continue;
        }
        TFrameArt art;
        art.origin = path + ":" + std::to_string(line);
        // A header is "frame <cut> <n>" or "map <n>", and its grid must start on the very next
        // line, because a blank row would have width 0.
        if (words[0] == "frame" && words.size() == 3) {
            if (!CutByName(words[1], art.cut)) {
                FailAt(path, line, "no cut named \"" + words[1] + "\" (digits, hero, screen, tile)");
            }
            art.frame = ParseInt(words[2], path, line);
        } else if (words[0] == "map" && words.size() == 2) {
            art.cut = TCut::Screen;
            art.frame = ParseInt(words[1], path, line);
            art.isMap = true;
        } else {
            FailAt(path, line, "expected \"frame <cut> <number>\" or \"map <number>\"");
        }
        const TCutShape& shape = ShapeOf(art.cut);
        if (art.frame < 0 || art.frame >= shape.frameCount) {
            FailAt(path, line, FrameName(art.cut, art.frame) + " is not cut by the game");
        }
        // Map headers and screen frames 15 to 23 must agree both ways, so a map can't land in an
        // art frame and art can't land in a map frame.
        if (art.isMap != IsMapFrame(art.cut, art.frame)) {
            FailAt(path, line, art.isMap ? "only screen frames 15 to 23 are stage maps"
                                         : "screen frames 15 to 23 are stage maps: use \"map\"");
        }
        // Stage pictures must be opaque: a transparent cell would decode whatever lay beneath.
        const std::map<char, int>& legend = art.isMap ? palette.mapKeys : palette.artKeys;
        art.keys = ReadGrid(lines, i, shape, legend, !art.isMap, path);
        // Skips the grid, so the next header is looked for after its last row.
        i += shape.height;
        frames.push_back(std::move(art));
    }
}

void CheckNoOverlap(const std::vector<TRegion>& regions)
{
    for (size_t a = 0; a < regions.size(); ++a) {
        for (size_t b = a + 1; b < regions.size(); ++b) {
            // Only regions of different cuts are compared: FrameRect gives distinct frames of one
            // cut disjoint cells, and CheckComplete rejects repeated frames.
            if (regions[a].cut != regions[b].cut && Overlaps(regions[a].rect, regions[b].rect)) {
                throw TAssetError(regions[a].name + " overlaps " + regions[b].name + " on the sheet");
            }
        }
    }
}

void CheckComplete(const std::vector<TFrameArt>& frames)
{
    // Holds the pairs of cut and frame seen so far; a repeat means two sources draw the same
    // frame.
    std::set<std::pair<TCut, int>> given;
    for (const TFrameArt& art : frames) {
        // Screen frame 0 is kept back because the key row is painted into it from the palette.
        if (art.cut == TCut::Screen && art.frame == 0) {
            throw TAssetError(art.origin + ": screen frame 0 holds the colour keys, made from the palette");
        }
        if (!given.emplace(art.cut, art.frame).second) {
            throw TAssetError(art.origin + ": " + FrameName(art.cut, art.frame) + " is given twice");
        }
    }
    for (const TUsedRange& range : kUsedFrames) {
        for (int frame = range.first; frame <= range.last; ++frame) {
            if (given.count({range.cut, frame}) == 0) {
                throw TAssetError(FrameName(range.cut, frame) + " is used by the game but not drawn");
            }
        }
    }
}

void CheckStageMap(const TFrameArt& map)
{
    if (!map.isMap || map.frame < kFirstPlayedMap || map.frame > kLastPlayedMap) {
        return;
    }
    const int width = ShapeOf(TCut::Screen).width;
    const int height = ShapeOf(TCut::Screen).height;
    // Keys run row by row: cell (x, y) sits at y * 64 + x in the 64-by-48 screen cut.
    auto keyAt = [&](int x, int y) { return map.keys[y * width + x]; };
    int pickups = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The ring is the first and last column and the first and last row; every ring cell
            // must hold a solid key.
            bool ring = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            if (ring && !IsSolidKey(keyAt(x, y))) {
                throw TAssetError(map.origin + ": the outer ring is open at column " +
                                  std::to_string(x) + ", row " + std::to_string(y));
            }
            pickups += IsPickupKey(keyAt(x, y)) ? 1 : 0;
        }
    }
    // The hero starts with its box in columns 2 and 3 of rows 45 and 46.
    for (int y = 45; y <= 46; ++y) {
        for (int x = 2; x <= 3; ++x) {
            if (IsSolidKey(keyAt(x, y))) {
                throw TAssetError(map.origin + ": the start cell at column " + std::to_string(x) +
                                  ", row " + std::to_string(y) + " is solid");
            }
        }
    }
    // Keys 7 and 8 both count, so 30 of one and 20 of the other meet the minimum of 50.
    if (pickups < kPickupsPerStage) {
        throw TAssetError(map.origin + ": " + std::to_string(pickups) + " pickups, at least " +
                          std::to_string(kPickupsPerStage) + " needed");
    }
}

TSheet AssembleSheet(const TPalette& palette, const std::vector<TFrameArt>& frames)
{
    // All checks run before any painting, so a failing source yields no sheet at all.
    CheckComplete(frames);
    // The key row is a region too, so a frame of another cut that covers the top-left 25 pixels is
    // reported.
    std::vector<TRegion> regions = {{"the colour-key row", TCut::Screen, kKeyRow}};
    for (const TFrameArt& art : frames) {
        CheckStageMap(art);
        regions.push_back({FrameName(art.cut, art.frame) + " (" + art.origin + ")", art.cut,
                           FrameRect(art.cut, art.frame)});
    }
    CheckNoOverlap(regions);

    TSheet sheet;
    // Cleared to 0, the transparent value, so any pixel that no frame paints stays transparent.
    sheet.argb.assign(static_cast<size_t>(sheet.width) * sheet.height, 0);
    // The colour of key k goes to pixel (k, 0), in row 0 of screen frame 0's cell.
    for (int key = 0; key < kKeyCount; ++key) {
        sheet.argb[key] = palette.colors[key];
    }
    for (const TFrameArt& art : frames) {
        TRect rect = FrameRect(art.cut, art.frame);
        for (int y = 0; y < rect.h; ++y) {
            for (int x = 0; x < rect.w; ++x) {
                int key = art.keys[y * rect.w + x];
                // Transparent pixels are written as 0. Once the checks pass no two regions share a
                // pixel, so the order in which frames are painted doesn't matter.
                uint32_t color = key == kTransparent ? 0 : palette.colors[key];
                sheet.argb[(rect.y + y) * sheet.width + rect.x + x] = color;
            }
        }
    }
    return sheet;
}
