// Placeholder until the pickups are written.
#include "routines.h"
#include "state.h"

int32_t AddPickup(int32_t, int32_t) { return 0; }
void UpdatePickups(int32_t, int32_t) {}
