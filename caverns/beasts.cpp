// Placeholder until the beasts are written.
#include "routines.h"

int32_t TBeast::Move(int32_t, int32_t) { return 0; }
int32_t TBeast::TOETEN() { return 0; }
int32_t TBeast::Create(int32_t, int32_t, int32_t) { return 0; }
int32_t TBeast::Update() { return 0; }
