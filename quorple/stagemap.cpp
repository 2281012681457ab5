// Placeholder until the stage maps are written.
#include "routines.h"
#include "state.h"

void DecodeStageMap(int32_t) {}
void DrawTiles(int32_t, int32_t) {}
