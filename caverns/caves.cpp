// caverns' regions and caves: flood-fill labels, caves by size, the teleporter chain, start, beasts.
// Relies on walls and labels (same size, rock frame), the lists, and the platform's generator.
#include <memory>
#include <vector>

#include "routines.h"

namespace {

// Regions of at most this many cells are no caves.
constexpr int32_t kCaveMinCells = 400;
// Room for the fill's pending cells made at its start; a larger region grows the stack.
constexpr size_t kFillStackStart = 1024;
// Beasts stand on the cells whose column and row are both multiples of this.
constexpr int32_t kBeastSpacing = 13;

// Labels every region in scan order (columns outer, rows inner) and keeps the caves in that order;
// returns how many regions there are.
int32_t NumberRegions(TList<TCave>& caves) {
    int32_t id = 1;
    for (int32_t x = 0; x < walls.Width(); ++x)
        for (int32_t y = 0; y < walls.Height(); ++y) {
            if (labels(x, y) + walls(x, y) != 0) continue;
            int32_t size = FloodFill(x, y, id);
            if (size > kCaveMinCells) {
                auto cave = std::make_shared<TCave>();
                cave->ID = id;
                cave->Size = size;
                cave->X = x;
                cave->Y = y;
                caves.AddLast(cave);
            }
            ++id;  // every region gets its own number, kept or not
        }
    return id - 1;
}

// Each cave's last cell leads to the next cave's first cell; the largest cave's is the exit. The
// last cell is the one the scan meets last, its largest column and there its largest row: one
// scan finds it for every region at once, as later cells overwrite earlier ones.
void ChainTeleporters(const std::vector<std::shared_ptr<TCave>>& caves, int32_t regions) {
    std::vector<int32_t> lastX(regions + 1), lastY(regions + 1);
    for (int32_t x = 0; x < labels.Width(); ++x)
        for (int32_t y = 0; y < labels.Height(); ++y) {
            lastX[labels(x, y)] = x;
            lastY[labels(x, y)] = y;
        }
    for (size_t k = 0; k < caves.size(); ++k) {
        const int32_t id = caves[k]->ID;
        if (k + 1 < caves.size()) TTT::Create(lastX[id], lastY[id], caves[k + 1]->X, caves[k + 1]->Y);
        else TTT::Create(lastX[id], lastY[id], -1, -1);
    }
}

// One beast on every open lattice cell, reachable or not; one in 11 is friendly.
void PlaceBeasts() {
    for (int32_t x = 0; x < walls.Width(); x += kBeastSpacing)
        for (int32_t y = 0; y < walls.Height(); y += kBeastSpacing) {
            if (walls(x, y) != 0) continue;
            int32_t r = RandomInt(0, 10);
            TBeast::Create(x, y, 1 - 2 * IntSign(r));
        }
}

}  // namespace

int TCave::Compare(const TObject& other) const {
    return Size - static_cast<const TCave&>(other).Size;
}

int32_t TTT::Create(int32_t x, int32_t y, int32_t destX, int32_t destY) {
    auto teleporter = std::make_shared<TTT>();
    teleporter->X = x;
    teleporter->Y = y;
    teleporter->DestX = destX;
    teleporter->DestY = destY;
    teleporters->AddLast(teleporter);
    return 0;
}

// Depth first from a stack of our own: a region may hold the whole interior, far too deep for
// nested calls. A cell is labelled when it is pushed, so none is taken up twice.
int32_t FloodFill(int32_t x, int32_t y, int32_t id) {
    const int32_t width = walls.Width();
    const int32_t* rock = walls.Data();
    int32_t* label = labels.Data();
    const int32_t steps[4] = {1, -1, width, -width};  // right, left, down, up
    std::vector<int32_t> pending;
    pending.reserve(kFillStackStart);
    const int32_t start = y * width + x;
    label[start] = id;
    pending.push_back(start);
    int32_t count = 1;
    while (!pending.empty()) {
        const int32_t cell = pending.back();
        pending.pop_back();
        for (int32_t step : steps) {
            const int32_t neighbour = cell + step;
            if (label[neighbour] + rock[neighbour] != 0) continue;
            label[neighbour] = id;
            pending.push_back(neighbour);
            ++count;
        }
    }
    return count;
}

bool BuildCaves() {
    TList<TCave> caveList;
    const int32_t regions = NumberRegions(caveList);
    if (caveList.IsEmpty()) return false;
    caveList.Sort();  // stable: caves of one size keep their scan order
    const std::vector<std::shared_ptr<TCave>> caves = caveList.ToArray();
    ChainTeleporters(caves, regions);
    playerX = caves[0]->X;
    playerY = caves[0]->Y;
    PlaceBeasts();
    return true;
}
