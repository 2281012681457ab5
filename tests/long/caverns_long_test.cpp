// caverns headless through a thousand worlds under random keys and a fast clock, each new world's
// teleporter chain, start and beasts checked. Relies on the game library and state.h.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "platform/headless.h"
#include "routines.h"
#include "state.h"

namespace {

constexpr int kWorlds = 1000;
constexpr int kLatticeStep = 13;

struct TCellXY {
    int32_t x = -1, y = -1;
    bool operator==(const TCellXY& other) const { return x == other.x && y == other.y; }
};

// Every region of `labels`: its size and its first and last cell in the scan order of the cave
// building (x outer, y inner).
struct TRegion {
    int size = 0;
    TCellXY first, last;
};

std::vector<TRegion> Regions() {
    std::vector<TRegion> regions;
    for (int32_t x = 0; x < kWorldSize; ++x)
        for (int32_t y = 0; y < kWorldSize; ++y) {
            int32_t id = labels(x, y);
            if (id <= 0) continue;
            if (id >= static_cast<int32_t>(regions.size())) regions.resize(id + 1);
            TRegion& region = regions[id];
            if (region.size++ == 0) region.first = {x, y};
            region.last = {x, y};
        }
    return regions;
}

bool InsideOpen(int32_t x, int32_t y) {
    return x > 0 && y > 0 && x < kWorldSize - 1 && y < kWorldSize - 1 && walls(x, y) == 0;
}

void ExpectRockBorder() {
    for (int32_t i = 0; i < kWorldSize; ++i) {
        const int32_t last = kWorldSize - 1;
        ASSERT_EQ(walls(i, 0) + walls(i, last) + walls(0, i) + walls(last, i), 4)
            << "open border cell at " << i;
    }
}

// Every open cell has a region; rock has none.
void ExpectLabelsCoverTheOpenCells() {
    for (int32_t x = 0; x < kWorldSize; ++x)
        for (int32_t y = 0; y < kWorldSize; ++y)
            ASSERT_EQ(walls(x, y) == 0, labels(x, y) > 0) << "cell (" << x << ", " << y << ")";
}

// The chain: one teleporter per cave of more than 400 cells, at that cave's last cell, from the
// smallest cave to the largest, each leading to the next cave's first cell, the last one the exit.
void ExpectTeleporterChain(const std::vector<TRegion>& regions) {
    std::vector<std::shared_ptr<TTT>> chain = teleporters->ToArray();
    int caves = 0;
    for (const TRegion& region : regions) caves += region.size > 400;
    ASSERT_EQ(static_cast<int>(chain.size()), caves);
    ASSERT_GT(caves, 0);
    int previousSize = 0;
    for (size_t k = 0; k < chain.size(); ++k) {
        const TTT& teleporter = *chain[k];
        ASSERT_TRUE(InsideOpen(teleporter.X, teleporter.Y)) << "teleporter " << k;
        const TRegion& cave = regions[labels(teleporter.X, teleporter.Y)];
        EXPECT_GT(cave.size, 400) << "teleporter " << k;
        EXPECT_GE(cave.size, previousSize) << "teleporter " << k << " out of size order";
        EXPECT_TRUE((TCellXY{teleporter.X, teleporter.Y} == cave.last)) << "teleporter " << k;
        previousSize = cave.size;
        if (k + 1 == chain.size()) {
            EXPECT_EQ(teleporter.DestX, -1);
            EXPECT_EQ(teleporter.DestY, -1);
            continue;
        }
        ASSERT_TRUE(InsideOpen(teleporter.DestX, teleporter.DestY)) << "destination " << k;
        const TTT& next = *chain[k + 1];
        EXPECT_EQ(labels(teleporter.DestX, teleporter.DestY), labels(next.X, next.Y));
        EXPECT_TRUE((TCellXY{teleporter.DestX, teleporter.DestY} ==
                     regions[labels(next.X, next.Y)].first))
            << "destination " << k << " is not the next cave's first cell";
    }
}

void ExpectStartInTheSmallestCave(const std::vector<TRegion>& regions) {
    const TTT& first = *teleporters->ToArray().front();
    EXPECT_TRUE((TCellXY{playerX, playerY} == regions[labels(first.X, first.Y)].first))
        << "start (" << playerX << ", " << playerY << ")";
}

// One beast on every open lattice cell, of either kind.
void ExpectBeastsOnTheLattice() {
    int openLattice = 0;
    for (int32_t x = 0; x < kWorldSize; x += kLatticeStep)
        for (int32_t y = 0; y < kWorldSize; y += kLatticeStep) openLattice += walls(x, y) == 0;
    int count = 0;
    for (const std::shared_ptr<TBeast>& beast : *beasts) {
        ++count;
        ASSERT_TRUE(InsideOpen(beast->X, beast->Y));
        EXPECT_EQ(beast->X % kLatticeStep, 0);
        EXPECT_EQ(beast->Y % kLatticeStep, 0);
        EXPECT_TRUE(beast->Kind == 1 || beast->Kind == -1);
    }
    EXPECT_EQ(count, openLattice);
}

void ExpectNewWorldHolds(int world) {
    SCOPED_TRACE("world " + std::to_string(world));
    ASSERT_NO_FATAL_FAILURE(ExpectRockBorder());
    ASSERT_NO_FATAL_FAILURE(ExpectLabelsCoverTheOpenCells());
    std::vector<TRegion> regions = Regions();
    ASSERT_NO_FATAL_FAILURE(ExpectTeleporterChain(regions));
    ExpectStartInTheSmallestCave(regions);
    ExpectBeastsOnTheLattice();
}

// Random play between two passes: arrow keys tapped, pressed or let go, the clock run ahead by up
// to a fifth of a second so that key repeat and the beasts' timers fire often.
void RandomKeys(std::mt19937& random, bool held[4]) {
    std::uniform_int_distribution<int> percent(0, 99);
    for (int i = 0; i < 4; ++i) {
        int roll = percent(random);
        if (roll < 10) HeadlessTapKey(kKeyLeft + i);
        else if (roll < 15 && !held[i]) HeadlessKeyDown(kKeyLeft + i), held[i] = true;
        else if (roll < 20 && held[i]) HeadlessKeyUp(kKeyLeft + i), held[i] = false;
    }
    HeadlessAdvanceClock(std::uniform_int_distribution<uint32_t>(0, 200)(random));
}

TEST(CavernsLongRun, AThousandWorldsUnderRandomKeysKeepTheirInvariants) {
    HeadlessReset(1000);
    ResetCavernsState();
    std::mt19937 random(20261215);
    int worlds = 0, passesLeft = 0;
    bool fresh = true, quitting = false;
    bool held[4] = {false, false, false, false};
    HeadlessSetHook([&](HeadlessPoint point) {
        if (point == HeadlessPoint::WaitAnyKey) {
            // Any key dismisses the message; Escape among them only dismisses it too.
            const int keys[] = {kKeySpace, kKeyEscape, kKeyEnter, kKeyUp};
            HeadlessTapKey(keys[std::uniform_int_distribution<int>(0, 3)(random)]);
            fresh = true;
            return;
        }
        if (point != HeadlessPoint::TickerWait || quitting) return;
        if (fresh) {
            ExpectNewWorldHolds(++worlds);
            if (::testing::Test::HasFailure()) HeadlessStop(1);
            fresh = false;
            passesLeft = std::uniform_int_distribution<int>(1, 6)(random);
        }
        if (worlds == kWorlds) {
            quitting = true;
            HeadlessTapKey(kKeyEscape);
            return;
        }
        RandomKeys(random, held);
        // Light below zero loses at the next pass's test: the quick way to the next world.
        if (--passesLeft == 0) light = -10.0f;
    });
    int exitCode = HeadlessRun(CavernsMain);
    HeadlessSetHook(nullptr);
    EXPECT_EQ(exitCode, 0) << HeadlessLastError();
    EXPECT_EQ(worlds, kWorlds);
}

}  // namespace
