// Placeholder until the caves are written.
#include "routines.h"

int TCave::Compare(const TObject& other) const {
    return Size - static_cast<const TCave&>(other).Size;
}
int32_t TTT::Create(int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t FloodFill(int32_t, int32_t, int32_t) { return 0; }
void BuildCaves() {}
