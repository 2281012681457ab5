// Placeholder until the frame loop is written.
#include "routines.h"
#include "state.h"

void RunFrameLoop() { ExitProgram(); }
void TitlePass() {}
void PlayPass() {}
int32_t IsSolidAt(int32_t, int32_t) { return 0; }
void DrawNumber(int32_t, int32_t, int32_t, int32_t, int32_t) {}
