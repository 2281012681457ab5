// caverns' program-wide variables, and the reset: the one place that gives their initial values.
// Relies on state.h.
#include "state.h"

TIntGrid walls;
TIntGrid fog;
TIntGrid labels;
std::shared_ptr<TList<TTT>> teleporters;
std::shared_ptr<TList<TBeast>> beasts;
int32_t camX, camY;
int32_t playerX, playerY;
std::array<int32_t, 4> keyTimes;
float light;
int32_t flashRed, flashGreen;
std::vector<std::vector<TSightNode>> sightTrees;
int32_t sightTreesBuilt;
TSightSquare sightSquare;

void ResetRoundState() {
    light = 110.0f;
    teleporters = std::make_shared<TList<TTT>>();
    beasts = std::make_shared<TList<TBeast>>();
}

void ResetCavernsState() {
    walls = TIntGrid();
    fog = TIntGrid();
    labels = TIntGrid();
    camX = camY = 0;
    playerX = playerY = 20;
    keyTimes.fill(0);
    flashRed = flashGreen = 0;
    sightTrees.clear();
    sightTreesBuilt = 0;
    sightSquare = TSightSquare{};
    ResetRoundState();
}
