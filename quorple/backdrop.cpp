// Placeholder until the backdrop is written.
#include "routines.h"
#include "state.h"

void DrawBackdrop(int32_t, int32_t) {}
