// Definitions and initial values of caverns' program-wide variables.
// Relies on state.h.
#include "state.h"

TIntGrid walls;
TIntGrid fog;
TIntGrid labels;
std::shared_ptr<TList<TTT>> teleporters;
std::shared_ptr<TList<TBeast>> beasts;
int32_t camX = 0, camY = 0;
int32_t playerX = 20, playerY = 20;
std::array<int32_t, 4> keyTimes{};
float light = 110.0f;
int32_t flashRed = 0, flashGreen = 0;
std::vector<std::vector<TSightNode>> sightTrees;
int32_t sightTreesBuilt = 0;
TSightSquare sightSquare;

void ResetCavernsState() {
    walls = TIntGrid();
    fog = TIntGrid();
    labels = TIntGrid();
    teleporters.reset();
    beasts.reset();
    camX = camY = 0;
    playerX = playerY = 20;
    keyTimes.fill(0);
    light = 110.0f;
    flashRed = flashGreen = 0;
    sightTrees.clear();
    sightTreesBuilt = 0;
    sightSquare = TSightSquare{};
}
