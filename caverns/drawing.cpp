// Placeholder until drawing is written.
#include "routines.h"

void DrawWorld() {}
