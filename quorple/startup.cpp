// Placeholder until the start-up is written.
#include "routines.h"
#include "state.h"

void QuorpleMain() { RunFrameLoop(); }
void RunDisplayMenu() {}
void CreateObjects() {}
void ReadColorKeys() {}
