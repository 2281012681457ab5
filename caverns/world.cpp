// caverns' new world: a fresh seed and grids, and the cave automaton that makes the rock map.
// Relies on the platform's clock and random generator, and on BuildCaves for the level.
#include <utility>
#include <vector>

#include "routines.h"

namespace {

// A cell of the random fill is rock when its draw is at most this.
constexpr double kRockChance = 0.5;

void FrameWithRock(TIntGrid& grid) {
    for (int32_t x = 0; x < grid.Width(); ++x) grid(x, 0) = grid(x, grid.Height() - 1) = 1;
    for (int32_t y = 0; y < grid.Height(); ++y) grid(0, y) = grid(grid.Width() - 1, y) = 1;
}

}  // namespace

void NewWorld() {
    SeedRandom(MillisecondClock());
    fog = TIntGrid(kWorldSize, kWorldSize);
    // A world without a cave is drawn again from the generator as it stands: reseeding from a
    // clock that may not have moved would give the same world for ever.
    do {
        labels = TIntGrid(kWorldSize, kWorldSize);
        walls = GenerateCave(kWorldSize, kWorldSize);
    } while (!BuildCaves());
}

TIntGrid GenerateCave(int32_t w, int32_t h) {
    TIntGrid current(w, h);
    TIntGrid next(w, h);
    // One draw per interior cell, row after row: the seed alone decides the world.
    for (int32_t y = 1; y < h - 1; ++y)
        for (int32_t x = 1; x < w - 1; ++x) current(x, y) = RandomRange(1.0, 0.0) <= kRockChance ? 1 : 0;
    FrameWithRock(current);
    FrameWithRock(next);
    for (int32_t pass = 1; pass <= 7; ++pass) {
        SmoothCave(current, next, pass);
        std::swap(current, next);
    }
    return current;
}

// Each row is done in sweeps over whole rows: the rock of every column within the rows that the
// block and the window span, then sums sliding across those, so no window is counted cell by
// cell. Rows and columns cut off at the grid's edge count as zero rock: a zero row stands in for
// rows above or below the grid, and two zero columns pad each side of the window counts.
void SmoothCave(const TIntGrid& current, TIntGrid& next, int32_t pass) {
    const int32_t w = current.Width();
    const int32_t h = current.Height();
    if (w < 3 || h < 3) return;  // no interior
    const bool wide = pass <= 4;  // 5 × 5 window, cut at the grid's edge; 3 × 3 afterwards
    const std::vector<int32_t> zeroRow(w, 0);
    std::vector<int32_t> block(w);          // per column: rock in rows y - 1 to y + 1
    std::vector<int32_t> padded(w + 4, 0);  // per column x, at x + 2: rock in rows y - 2 to y + 2
    int32_t* window = padded.data() + 2;
    for (int32_t y = 1; y < h - 1; ++y) {
        const int32_t* up = current.Data() + static_cast<size_t>(y - 1) * w;
        const int32_t* row = up + w;
        const int32_t* down = row + w;
        int32_t* out = next.Data() + static_cast<size_t>(y) * w;
        for (int32_t x = 0; x < w; ++x) block[x] = up[x] + row[x] + down[x];
        int32_t near = block[0] + block[1] + block[2];  // the block of x = 1, slid right below
        if (!wide) {
            for (int32_t x = 1; x < w - 1; ++x) {
                if (x > 1) near += block[x + 1] - block[x - 2];
                out[x] = near >= 6 ? 1 : 0;
            }
            continue;
        }
        const int32_t* farUp = y > 1 ? up - w : zeroRow.data();
        const int32_t* farDown = y < h - 2 ? down + w : zeroRow.data();
        for (int32_t x = 0; x < w; ++x) window[x] = block[x] + farUp[x] + farDown[x];
        int32_t total = window[-1] + window[0] + window[1] + window[2] + window[3];
        for (int32_t x = 1; x < w - 1; ++x) {
            if (x > 1) {
                near += block[x + 1] - block[x - 2];
                total += window[x + 2] - window[x - 3];
            }
            out[x] = near >= 5 || total <= 2 ? 1 : 0;
        }
    }
}
