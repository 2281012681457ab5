// Placeholder until visibility is written.
#include "routines.h"

void UpdateVisibility() {}
int32_t LineBlocked(int32_t, int32_t, int32_t, int32_t) { return 0; }
