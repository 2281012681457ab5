// Light, line of sight and fog of war: which cells of the view window the player sees this frame.
// Relies on walls, fog, light, the player's cell and the camera of state.h.
#include <algorithm>
#include <bitset>
#include <cmath>
#include <vector>

#include "routines.h"

namespace {

constexpr int32_t kViewCells = 80;  // the window's width and height in cells before clipping
static_assert(kSightReach == kViewCells - 1, "the sight square must hold the whole window");
constexpr int32_t kFarthestSquare = 2 * kSightReach * kSightReach;

enum : int32_t { kLit = 1, kRemembered = 2 };  // and 0, unseen

// sightTrees holds the lines from the player to the cells within kSightReach each way, one tree for
// each band of lights: the lines no longer than kSmallestTree squared, then twice that, and so on
// up to the whole square. A frame walks the smallest tree that holds its light, so the nodes it
// visits lie close together. A line's walk depends on nothing but its two ends, so a tree, once
// built, holds for every world and every light of its band.
constexpr int32_t kSmallestTree = 128;

// Calls step(x, y) for each cell of the walk from (x0, y0) towards (x1, y1) after the first, up to
// and including (x1, y1), until step answers false. A Bresenham walk, one cell per step; it
// depends on its direction: the walk from A to B may pass other cells than B to A.
template <class Step>
void WalkLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Step&& step) {
    const int32_t dx = x1 - x0, dy = y1 - y0;
    const int32_t sx = IntSign(dx), sy = IntSign(dy);
    const bool xMajor = IntAbs(dx) > IntAbs(dy);
    const int32_t longSide = xMajor ? IntAbs(dx) : IntAbs(dy);
    const int32_t shortSide = xMajor ? IntAbs(dy) : IntAbs(dx);
    const int32_t straightX = xMajor ? sx : 0, straightY = xMajor ? 0 : sy;
    int32_t err = longSide / 2;
    int32_t x = x0, y = y0;
    for (int32_t n = 1; n <= longSide; ++n) {
        err -= shortSide;
        if (err < 0) {
            err += longSide;
            x += sx;
            y += sy;
        } else {
            x += straightX;
            y += straightY;
        }
        if (!step(x, y)) return;
    }
}

// The walk to a cell depends only on how far the cell lies along its longer side and across it;
// the signs, and which side is the longer, only mirror it. So the lines of the square are the
// lines of one octant, along >= across >= 0, mirrored eight ways: a tree is laid out for one
// octant, which walks an eighth of the lines, and copied into the eight.

// A line of the octant while its tree is laid out: its far end and which of its steps are
// diagonal, bit n for step n + 1 (the others step straight along).
struct TOctantLine {
    int32_t along, across;
    std::bitset<kSightReach> diagonal;
};

// The lines to the octant's cells within farthest squared, walked as LineBlocked walks them.
std::vector<TOctantLine> OctantLines(int32_t farthest) {
    std::vector<TOctantLine> lines;
    lines.reserve(kSightReach * (kSightReach + 3) / 2);
    for (int32_t along = 1; along <= kSightReach; ++along)
        for (int32_t across = 0; across <= along && along * along + across * across <= farthest;
             ++across) {
            TOctantLine line{along, across, {}};
            int32_t step = 0, lastAcross = 0;
            WalkLine(0, 0, along, across, [&](int32_t, int32_t y) {
                line.diagonal[step++] = y > lastAcross;
                lastAcross = y;
                return true;
            });
            lines.push_back(line);
        }
    return lines;
}

// A node of the octant's tree, its cell in steps along and across.
struct TOctantNode {
    int8_t along, across;
    uint16_t nearestEnd;
    bool end;
    uint32_t subtreeEnd;
};

// Moves the line that ends `along` steps out, if one does, before the others from first to last;
// answers where the others begin.
TOctantLine* SetAsideEnd(TOctantLine* first, TOctantLine* last, int32_t along) {
    return std::partition(first, last, [&](const TOctantLine& line) { return line.along == along; });
}

// Moves the lines whose step after `along` is diagonal behind the others; answers where they begin.
TOctantLine* SplitByNextStep(TOctantLine* first, TOctantLine* last, int32_t along) {
    return std::partition(first, last, [&](const TOctantLine& line) { return !line.diagonal[along]; });
}

// Places the node at (along, across) and below it, depth first, the lines from first to last
// that pass it. Every walk keeps nearer the player than its end, so a line ending here is the
// nearest end below.
void PlaceSubtree(TOctantLine* first, TOctantLine* last, int32_t along, int32_t across,
                  std::vector<TOctantNode>& placed) {
    const size_t at = placed.size();
    TOctantLine* const goingOn = SetAsideEnd(first, last, along);
    const bool end = goingOn != first;
    placed.push_back({static_cast<int8_t>(along), static_cast<int8_t>(across), 0, end, 0});
    uint32_t nearest = end ? static_cast<uint32_t>(along * along + across * across) : UINT16_MAX;
    TOctantLine* const diagonal = SplitByNextStep(goingOn, last, along);
    if (goingOn != diagonal) {
        const size_t child = placed.size();
        PlaceSubtree(goingOn, diagonal, along + 1, across, placed);
        nearest = std::min<uint32_t>(nearest, placed[child].nearestEnd);
    }
    if (diagonal != last) {
        const size_t child = placed.size();
        PlaceSubtree(diagonal, last, along + 1, across + 1, placed);
        nearest = std::min<uint32_t>(nearest, placed[child].nearestEnd);
    }
    placed[at].nearestEnd = static_cast<uint16_t>(nearest);
    placed[at].subtreeEnd = static_cast<uint32_t>(placed.size());
}

// A cell of the octant's edge, the straight line along it, or of its diagonal. Two octants meet
// on each, so their lines share its cells; the lines that leave it there are the placed nodes
// from branchBegin to branchEnd. The line to the cell itself always ends there.
struct TSpineCell {
    uint16_t nearestEnd;
    uint32_t branchBegin, branchEnd;
};

// The cells of the edge (diagonal false) or the diagonal, from the lines that start along it,
// each with the branch that leaves it placed.
std::vector<TSpineCell> PlaceSpine(TOctantLine* first, TOctantLine* last, bool diagonal,
                                   std::vector<TOctantNode>& placed) {
    std::vector<TSpineCell> spine;
    for (int32_t along = 1; first != last; ++along) {
        const int32_t across = diagonal ? along : 0;
        first = SetAsideEnd(first, last, along);
        TOctantLine* const split = SplitByNextStep(first, last, along);
        const auto begin = static_cast<uint32_t>(placed.size());
        if (diagonal) {
            if (first != split) PlaceSubtree(first, split, along + 1, across, placed);
            first = split;
        } else {
            if (split != last) PlaceSubtree(split, last, along + 1, across + 1, placed);
            last = split;
        }
        const auto squared = static_cast<uint16_t>(along * along + across * across);
        spine.push_back({squared, begin, static_cast<uint32_t>(placed.size())});
    }
    return spine;
}

// Where one octant lies in the square: the cell offsets of one step along it and one across.
struct TOctantMap {
    int32_t along, across;
};

constexpr int32_t SquareOffset(int32_t dx, int32_t dy) { return dy * kSightSide + dx; }

// Appends the placed nodes from begin to end to the tree, mirrored into the octant.
void CopyBranch(const std::vector<TOctantNode>& placed, uint32_t begin, uint32_t end,
                TOctantMap octant, std::vector<TSightNode>& tree) {
    const auto base = static_cast<uint32_t>(tree.size());
    for (uint32_t i = begin; i < end; ++i) {
        const TOctantNode& node = placed[i];
        const auto cell = static_cast<int16_t>(node.along * octant.along + node.across * octant.across);
        tree.push_back({cell, node.nearestEnd, node.end, base + node.subtreeEnd - begin});
    }
}

// Appends one way out from the player: the spine, one `step` at a time, with the branches of the
// two octants that meet on it. Every line that passes a spine cell runs on along this way out.
void AddSpine(const std::vector<TSpineCell>& spine, const std::vector<TOctantNode>& placed,
              int32_t step, TOctantMap first, TOctantMap second, std::vector<TSightNode>& tree) {
    size_t end = tree.size();
    for (const TSpineCell& cell : spine) end += 1 + 2 * size_t{cell.branchEnd - cell.branchBegin};
    int32_t at = 0;
    for (const TSpineCell& cell : spine) {
        at += step;
        tree.push_back({static_cast<int16_t>(at), cell.nearestEnd, 1, static_cast<uint32_t>(end)});
        CopyBranch(placed, cell.branchBegin, cell.branchEnd, first, tree);
        CopyBranch(placed, cell.branchBegin, cell.branchEnd, second, tree);
    }
}

// The lines to every cell of the square within farthest squared, as one tree laid out depth first.
std::vector<TSightNode> BuildSightTree(int32_t farthest) {
    std::vector<TOctantLine> lines = OctantLines(farthest);
    TOctantLine* const first = lines.data();
    TOctantLine* const last = first + lines.size();
    TOctantLine* const diagonalStart = SplitByNextStep(first, last, 0);
    std::vector<TOctantNode> placed;
    const std::vector<TSpineCell> edge = PlaceSpine(first, diagonalStart, false, placed);
    const std::vector<TSpineCell> diagonal = PlaceSpine(diagonalStart, last, true, placed);
    std::vector<TSightNode> tree;
    tree.reserve(1 + 8 * placed.size() + 4 * (edge.size() + diagonal.size()));
    tree.push_back({0, 0, 1, 0});  // the player's own cell: a walk of no step
    for (int32_t sign : {-1, 1}) {
        const int32_t x = SquareOffset(sign, 0), y = SquareOffset(0, sign);
        AddSpine(edge, placed, x, {x, y}, {x, -y}, tree);
        AddSpine(edge, placed, y, {y, x}, {y, -x}, tree);
    }
    for (int32_t sx : {-1, 1})
        for (int32_t sy : {-1, 1}) {
            const int32_t x = SquareOffset(sx, 0), y = SquareOffset(0, sy);
            AddSpine(diagonal, placed, x + y, {x, y}, {y, x}, tree);
        }
    tree[0].subtreeEnd = static_cast<uint32_t>(tree.size());
    return tree;
}

// The lines of a band's tree reach this far, squared.
constexpr int32_t BandFarthest(int32_t band) { return std::min(kSmallestTree << band, kFarthestSquare); }

// The band of the smallest tree that holds every line within litSquare.
constexpr int32_t SightBand(int32_t litSquare) {
    int32_t band = 0;
    while (BandFarthest(band) < litSquare) ++band;
    return band;
}

constexpr int32_t kSightBands = SightBand(kFarthestSquare) + 1;

// The band's tree, built now if it has not been yet.
const std::vector<TSightNode>& SightTree(int32_t band) {
    if (sightTrees.size() <= static_cast<size_t>(band)) sightTrees.resize(band + 1);
    std::vector<TSightNode>& tree = sightTrees[band];
    if (tree.empty()) {
        tree = BuildSightTree(BandFarthest(band));
        ++sightTreesBuilt;
    }
    return tree;
}

// True when a cell dx columns and dy rows from the player lies inside the light: strictly, and
// with light widened to double so that a float such as 110.1 compares as it is stored.
bool WithinLight(int32_t dx, int32_t dy) {
    return RealPower(dx, 2.0) + RealPower(dy, 2.0) < static_cast<double>(light);
}

// The largest whole squared distance inside the light, at most kFarthestSquare; -1 when even the
// player's own cell is dark (also for a NaN light).
int32_t LitSquare() {
    const double l = light;
    if (!(l > 0)) return -1;
    return static_cast<int32_t>(std::min(std::ceil(l), kFarthestSquare + 1.0)) - 1;
}

constexpr int32_t kSquareMiddle = kSightReach * kSightSide + kSightReach;

// The cells of the square a walk within the light can reach, dx and dy from -reach to reach.
int32_t SquareReach(int32_t litSquare) {
    int32_t reach = static_cast<int32_t>(std::sqrt(static_cast<double>(litSquare)));
    while (reach * reach > litSquare) --reach;
    while ((reach + 1) * (reach + 1) <= litSquare) ++reach;
    return std::min(reach, kSightReach);
}

// Loads the part of the square within reach: rock from walls inside the window, rock outside it
// since no line that leaves the window comes back into it, and nothing seen yet. Rows are reached through the grids' storage so that they are copied a
// whole row at a time.
void LoadSquare(const TViewWindow& window, int32_t reach) {
    const int32_t px = playerX, py = playerY;
    const int32_t fromX = std::max(window.x0, px - reach), toX = std::min(window.x1, px + reach);
    for (int32_t dy = -reach; dy <= reach; ++dy) {
        uint8_t* rock = sightSquare.rock + kSquareMiddle + dy * kSightSide;
        uint8_t* seen = sightSquare.seen + kSquareMiddle + dy * kSightSide;
        std::fill(rock - reach, rock + reach + 1, uint8_t{1});
        std::fill(seen - reach, seen + reach + 1, uint8_t{0});
        const int32_t y = py + dy;
        if (y < window.y0 || y > window.y1) continue;
        const int32_t* wallRow = walls.Data() + static_cast<size_t>(y) * walls.Width() + px;
        for (int32_t dx = fromX - px; dx <= toX - px; ++dx) rock[dx] = wallRow[dx] != 0;
    }
}

// Walks the tree over the square: the line ends in the light whose path is open are seen. A node
// beyond the light has no line end inside it below it either, since a walk keeps nearer the
// player than its end; and a rock settles every line through it but its own.
void SeeDownTheTree(const std::vector<TSightNode>& sightTree, int32_t litSquare) {
    const uint8_t* rock = sightSquare.rock + kSquareMiddle;
    uint8_t* seen = sightSquare.seen + kSquareMiddle;
    const TSightNode* tree = sightTree.data();
    const uint32_t size = static_cast<uint32_t>(sightTree.size());
    for (uint32_t i = 1; i < size;) {
        const TSightNode node = tree[i];  // a copy: the byte written below may alias the tree
        if (node.nearestEnd > litSquare) {
            i = node.subtreeEnd;
            continue;
        }
        seen[node.cell] |= node.end;  // an end's own distance is its nearestEnd
        // Spelled as a branch: the next node is nearly always the following one, and a branch lets
        // the processor run ahead where a select would wait for every rock to be read.
        if (rock[node.cell] == 0) {
            ++i;
            continue;
        }
        i = node.subtreeEnd;
    }
}

// The cells seen in the square, inside the window, are lit.
void StoreSquare(const TViewWindow& window, int32_t reach) {
    const int32_t px = playerX, py = playerY;
    const int32_t fromX = std::max(window.x0, px - reach), toX = std::min(window.x1, px + reach);
    const int32_t fromY = std::max(window.y0, py - reach), toY = std::min(window.y1, py + reach);
    for (int32_t y = fromY; y <= toY; ++y) {
        const uint8_t* seen = sightSquare.seen + kSquareMiddle + (y - py) * kSightSide;
        int32_t* fogRow = fog.Data() + static_cast<size_t>(y) * fog.Width() + px;
        for (int32_t dx = fromX - px; dx <= toX - px; ++dx)
            fogRow[dx] = seen[dx] != 0 ? kLit : fogRow[dx];
    }
}

// Lit cells of the window become remembered; the walk then lights again what is seen.
void UnseeWindow(const TViewWindow& window) {
    for (int32_t y = window.y0; y <= window.y1; ++y) {
        int32_t* row = fog.Data() + static_cast<size_t>(y) * fog.Width();
        for (int32_t x = window.x0; x <= window.x1; ++x)
            row[x] = row[x] == kLit ? kRemembered : row[x];
    }
}

// The player outside the window (the camera still on its way after a teleport): each cell of the
// window walks its own line.
void SeeCellByCell(const TViewWindow& window) {
    for (int32_t x = window.x0; x <= window.x1; ++x)
        for (int32_t y = window.y0; y <= window.y1; ++y)
            if (WithinLight(x - playerX, y - playerY) && !LineBlocked(playerX, playerY, x, y))
                fog(x, y) = kLit;
}

}  // namespace

TViewWindow ViewWindow() {
    return {std::max(camX, 0), std::max(camY, 0), std::min(camX + kViewCells, walls.Width()) - 1,
            std::min(camY + kViewCells, walls.Height()) - 1};
}

// The lines of one frame share most of their cells, so they are walked down the sight tree: each
// cell of a shared beginning is tested once, and a rock ends every line through it at once.
void UpdateVisibility() {
    const TViewWindow window = ViewWindow();
    UnseeWindow(window);
    const bool playerInWindow = playerX >= window.x0 && playerX <= window.x1 &&
                                playerY >= window.y0 && playerY <= window.y1;
    if (!playerInWindow) {
        SeeCellByCell(window);
        return;
    }
    const int32_t litSquare = LitSquare();
    if (litSquare < 0) return;
    const int32_t reach = SquareReach(litSquare);
    LoadSquare(window, reach);
    sightSquare.seen[kSquareMiddle] = 1;  // the player's own cell: a walk of no step
    SeeDownTheTree(SightTree(SightBand(litSquare)), litSquare);
    StoreSquare(window, reach);
}

// Building a band's tree takes far longer than a frame's walk of it, longest for the largest:
// all of them are built before the first frame, so that a light reaching a new band never stalls
// a frame.
void BuildSightTrees() {
    for (int32_t band = 0; band < kSightBands; ++band) SightTree(band);
}

// Tests the cells strictly between the two ends: never the start cell, never the end cell.
int32_t LineBlocked(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    int32_t blocked = 0;
    WalkLine(x0, y0, x1, y1, [&](int32_t x, int32_t y) {
        if (x == x1 && y == y1) return false;
        blocked = walls(x, y) != 0 ? 1 : 0;
        return blocked == 0;
    });
    return blocked;
}
