// caverns' new world: a fresh seed and grids, and the cave automaton that makes the rock map.
// Relies on the platform's clock and random generator, and on BuildCaves for the level.
#include <utility>
#include <vector>

#include "routines.h"

namespace {

// A cell of the random fill is rock when its draw is at most this.
constexpr double kRockChance = 0.5;

// Rock counts of any box of a grid in four reads: sums_[(y + 1) * stride_ + x + 1] is the rock in
// columns 0..x of rows 0..y.
class TRockSums {
public:
    explicit TRockSums(const TIntGrid& grid)
        : stride_(grid.Width() + 1),
          sums_(static_cast<size_t>(grid.Width() + 1) * (grid.Height() + 1), 0) {
        for (int32_t y = 0; y < grid.Height(); ++y) {
            const int32_t* row = grid.Data() + static_cast<size_t>(y) * grid.Width();
            int32_t* above = &sums_[static_cast<size_t>(y) * stride_];
            int32_t* sum = above + stride_;
            int32_t rowSum = 0;
            for (int32_t x = 0; x < grid.Width(); ++x) {
                rowSum += row[x];
                sum[x + 1] = above[x + 1] + rowSum;
            }
        }
    }

    // Rock in columns x0..x1 and rows y0..y1, bounds included and inside the grid.
    int32_t Box(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
        const int32_t* top = &sums_[static_cast<size_t>(y0) * stride_];
        const int32_t* bottom = &sums_[static_cast<size_t>(y1 + 1) * stride_];
        return bottom[x1 + 1] - bottom[x0] - top[x1 + 1] + top[x0];
    }

private:
    int32_t stride_;
    std::vector<int32_t> sums_;
};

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

void SmoothCave(const TIntGrid& current, TIntGrid& next, int32_t pass) {
    const int32_t w = current.Width();
    const int32_t h = current.Height();
    const bool wide = pass <= 4;  // 5 × 5 window, cut at the grid's edge; 3 × 3 afterwards
    const TRockSums rock(current);
    for (int32_t y = 1; y < h - 1; ++y) {
        int32_t* out = next.Data() + static_cast<size_t>(y) * w;
        const int32_t top = y > 1 ? y - 2 : 0;
        const int32_t bottom = y < h - 2 ? y + 2 : h - 1;
        for (int32_t x = 1; x < w - 1; ++x) {
            const int32_t near = rock.Box(x - 1, y - 1, x + 1, y + 1);
            if (!wide) {
                out[x] = near >= 6 ? 1 : 0;
                continue;
            }
            const int32_t total = rock.Box(x > 1 ? x - 2 : 0, top, x < w - 2 ? x + 2 : w - 1, bottom);
            out[x] = near >= 5 || total <= 2 ? 1 : 0;
        }
    }
}
