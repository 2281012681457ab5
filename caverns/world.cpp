// caverns' new world: a fresh seed and grids, and the cave automaton that makes the rock map.
// Relies on the platform's clock and random generator, and on BuildCaves for the level.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "routines.h"

namespace {

// A cell of the random fill is rock when its draw is at most this.
constexpr double kRockChance = 0.5;

// Rock all round the edge of a w × h grid stored row by row.
template <class TCell>
void FrameWithRock(TCell* cells, int32_t w, int32_t h) {
    TCell* lastRow = cells + static_cast<size_t>(h - 1) * w;
    for (int32_t x = 0; x < w; ++x) cells[x] = lastRow[x] = 1;
    for (int32_t y = 0; y < h; ++y) {
        TCell* row = cells + static_cast<size_t>(y) * w;
        row[0] = row[w - 1] = 1;
    }
}

// One smoothing pass over w × h grids stored row by row, reading current and writing the interior
// of next. Each row is done in sweeps over whole rows, with no window counted cell by cell: first
// the rock of every column within the rows that the block and the window span, then the sums of
// three and of five neighbouring columns. Rows and columns cut off at the grid's edge count as zero
// rock: a zero row stands in for rows above or below the grid, and two zero columns pad each side
// of the window counts. No sweep carries a sum from cell to cell, so each can run in vector lanes.
template <class TCell>
void SmoothRows(const TCell* current, TCell* next, int32_t w, int32_t h, int32_t pass) {
    if (w < 3 || h < 3) return;  // no interior
    const bool wide = pass <= 4;  // 5 × 5 window, cut at the grid's edge; 3 × 3 afterwards
    const std::vector<TCell> zeroRow(w, 0);
    std::vector<TCell> block(w);          // per column: rock in rows y - 1 to y + 1
    std::vector<TCell> padded(w + 4, 0);  // per column x, at x + 2: rock in rows y - 2 to y + 2
    TCell* window = padded.data() + 2;
    for (int32_t y = 1; y < h - 1; ++y) {
        const TCell* up = current + static_cast<size_t>(y - 1) * w;
        const TCell* row = up + w;
        const TCell* down = row + w;
        TCell* out = next + static_cast<size_t>(y) * w;
        for (int32_t x = 0; x < w; ++x) block[x] = static_cast<TCell>(up[x] + row[x] + down[x]);
        if (!wide) {
            for (int32_t x = 1; x < w - 1; ++x) out[x] = block[x - 1] + block[x] + block[x + 1] >= 6;
            continue;
        }
        const TCell* farUp = y > 1 ? up - w : zeroRow.data();
        const TCell* farDown = y < h - 2 ? down + w : zeroRow.data();
        for (int32_t x = 0; x < w; ++x)
            window[x] = static_cast<TCell>(block[x] + farUp[x] + farDown[x]);
        for (int32_t x = 1; x < w - 1; ++x) {
            const int32_t near = block[x - 1] + block[x] + block[x + 1];
            const int32_t total =
                window[x - 2] + window[x - 1] + window[x] + window[x + 1] + window[x + 2];
            out[x] = (near >= 5) | (total <= 2);
        }
    }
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

// The two grids are kept as bytes while the passes run: a quarter of the memory to stream through
// in every pass, and four times the cells in every vector lane.
TIntGrid GenerateCave(int32_t w, int32_t h) {
    const size_t cells = static_cast<size_t>(w) * h;
    std::vector<uint8_t> current(cells, 0);
    std::vector<uint8_t> next(cells, 0);
    // One draw per interior cell, row after row: the seed alone decides the world.
    for (int32_t y = 1; y < h - 1; ++y)
        for (int32_t x = 1; x < w - 1; ++x)
            current[static_cast<size_t>(y) * w + x] = RandomRange(1.0, 0.0) <= kRockChance ? 1 : 0;
    FrameWithRock(current.data(), w, h);
    FrameWithRock(next.data(), w, h);
    for (int32_t pass = 1; pass <= 7; ++pass) {
        SmoothRows(current.data(), next.data(), w, h, pass);
        std::swap(current, next);
    }
    TIntGrid grid(w, h);
    std::copy(current.begin(), current.end(), grid.Data());
    return grid;
}

void SmoothCave(const TIntGrid& current, TIntGrid& next, int32_t pass) {
    SmoothRows(current.Data(), next.Data(), current.Width(), current.Height(), pass);
}
