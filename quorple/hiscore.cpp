// Placeholder until the high-score file is written.
#include "routines.h"
#include "state.h"

void ReadHiscore() {}
void SaveHiscore() {}
