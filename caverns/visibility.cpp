// Light, line of sight and fog of war: which cells of the view window the player sees this frame.
// Relies on walls, fog, light, the player's cell and the camera of state.h.
#include <algorithm>
#include <cmath>
#include <vector>

#include "routines.h"

namespace {

constexpr int32_t kViewCells = 80;  // the window's width and height in cells before clipping
// From a player inside the window, every window cell lies at most this far each way.
constexpr int32_t kSightReach = kViewCells - 1;
constexpr int32_t kFarthestSquare = 2 * kSightReach * kSightReach;

enum : int32_t { kLit = 1, kRemembered = 2 };  // and 0, unseen

// The square of cells around the player that one frame's walk reads and writes, the player in
// its middle: kSightSide cells on a side, stored row by row.
constexpr int32_t kSightSide = 2 * kSightReach + 1;

// One node of the sight tree: a cell of one or more lines from the player that all pass the same
// cells before it. The tree is laid out depth first: the node's subtree, the cells of those lines
// further on, follows it up to subtreeEnd.
struct TSightNode {
    int16_t cell;         // the cell in the square, counted from the player's
    uint16_t nearestEnd;  // the least squared distance of a line ending here or below
    uint32_t end : 1;     // the line to this very cell is the path that leads here
    uint32_t subtreeEnd : 31;
};

// Trees of the lines from the player to the cells within kSightReach each way, one for each band
// of lights: the lines no longer than kSmallestTree squared, then twice that, and so on up to the
// whole square. A frame walks the smallest tree that holds its light, so the nodes it visits lie
// close together. A line's walk depends on nothing but its two ends, so a tree, once built, holds
// for every world and every light of its band.
std::vector<std::vector<TSightNode>> sightTrees;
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

// A node while the tree is built, its children found by their step from it.
struct TGrowingNode {
    int8_t dx = 0, dy = 0;
    bool end = false;
    uint16_t nearestEnd = UINT16_MAX;
    int32_t child[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
};

// The lines to every cell of the square within farthest squared, threaded into one tree of
// shared beginnings.
std::vector<TGrowingNode> GrowSightTree(int32_t farthest) {
    std::vector<TGrowingNode> nodes(1);
    nodes[0].end = true;  // the player's own cell: a walk of no step
    nodes[0].nearestEnd = 0;
    for (int32_t tx = -kSightReach; tx <= kSightReach; ++tx)
        for (int32_t ty = -kSightReach; ty <= kSightReach; ++ty) {
            if (tx * tx + ty * ty > farthest) continue;
            const auto squared = static_cast<uint16_t>(tx * tx + ty * ty);
            int32_t at = 0;
            WalkLine(0, 0, tx, ty, [&](int32_t x, int32_t y) {
                const int32_t slot = (x - nodes[at].dx + 1) * 3 + (y - nodes[at].dy + 1);
                if (nodes[at].child[slot] < 0) {
                    nodes[at].child[slot] = static_cast<int32_t>(nodes.size());
                    nodes.emplace_back();
                    nodes.back().dx = static_cast<int8_t>(x);
                    nodes.back().dy = static_cast<int8_t>(y);
                }
                at = nodes[at].child[slot];
                nodes[at].nearestEnd = std::min(nodes[at].nearestEnd, squared);
                return true;
            });
            nodes[at].end = true;
        }
    return nodes;
}

// Places the grown node at and its subtree depth first.
void PlaceSubtree(const std::vector<TGrowingNode>& grown, int32_t at,
                  std::vector<TSightNode>& tree) {
    const size_t placed = tree.size();
    const auto cell = static_cast<int16_t>(grown[at].dy * kSightSide + grown[at].dx);
    tree.push_back({cell, grown[at].nearestEnd, grown[at].end, 0});
    for (int32_t child : grown[at].child)
        if (child >= 0) PlaceSubtree(grown, child, tree);
    tree[placed].subtreeEnd = static_cast<uint32_t>(tree.size());
}

// The smallest tree that holds every line within the light, built when first needed.
const std::vector<TSightNode>& SightTreeFor(int32_t litSquare) {
    size_t band = 0;
    int32_t farthest = kSmallestTree;
    for (; farthest < litSquare && farthest < kFarthestSquare; farthest *= 2) ++band;
    if (sightTrees.size() <= band) sightTrees.resize(band + 1);
    std::vector<TSightNode>& tree = sightTrees[band];
    if (tree.empty()) {
        const std::vector<TGrowingNode> grown = GrowSightTree(std::min(farthest, kFarthestSquare));
        tree.reserve(grown.size());
        PlaceSubtree(grown, 0, tree);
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

// One frame's square: rock where walls has rock and also outside the window, since no line that
// leaves the window comes back into it; and the cells seen.
struct TSightSquare {
    uint8_t rock[kSightSide * kSightSide];
    uint8_t seen[kSightSide * kSightSide];
};
TSightSquare square;

constexpr int32_t kSquareMiddle = kSightReach * kSightSide + kSightReach;

// The cells of the square a walk within the light can reach, dx and dy from -reach to reach.
int32_t SquareReach(int32_t litSquare) {
    int32_t reach = static_cast<int32_t>(std::sqrt(static_cast<double>(litSquare)));
    while (reach * reach > litSquare) --reach;
    while ((reach + 1) * (reach + 1) <= litSquare) ++reach;
    return std::min(reach, kSightReach);
}

// Loads the part of the square within reach: rock from walls inside the window, rock outside it,
// and nothing seen yet. Rows are reached through the grids' storage so that they are copied a
// whole row at a time.
void LoadSquare(const TViewWindow& window, int32_t reach) {
    const int32_t px = playerX, py = playerY;
    const int32_t fromX = std::max(window.x0, px - reach), toX = std::min(window.x1, px + reach);
    for (int32_t dy = -reach; dy <= reach; ++dy) {
        uint8_t* rock = square.rock + kSquareMiddle + dy * kSightSide;
        uint8_t* seen = square.seen + kSquareMiddle + dy * kSightSide;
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
    const uint8_t* rock = square.rock + kSquareMiddle;
    uint8_t* seen = square.seen + kSquareMiddle;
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
        const uint8_t* seen = square.seen + kSquareMiddle + (y - py) * kSightSide;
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
    square.seen[kSquareMiddle] = 1;  // the player's own cell: a walk of no step
    SeeDownTheTree(SightTreeFor(litSquare), litSquare);
    StoreSquare(window, reach);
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
