// Placeholder until the end of frame is written.
#include "routines.h"
#include "state.h"

void EndFrame() { PresentFrame(-1); }
void RecolorFrame() {}
