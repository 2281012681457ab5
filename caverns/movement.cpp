// Placeholder until movement is written.
#include "routines.h"

int32_t KeyRepeat(int32_t) { return 0; }
void HandleInput() {}
void MovePlayer(int32_t, int32_t) {}
