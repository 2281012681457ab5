// Placeholder until the world generation is written.
#include "routines.h"

void NewWorld() {}
TIntGrid GenerateCave(int32_t w, int32_t h) { return TIntGrid(w, h); }
