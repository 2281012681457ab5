// Control of the random generator from inside the layer (the headless backend's reset).
// Relies on random.cpp.
#pragma once

// Puts the generator back to the fixed state it has when the program starts.
void ResetRandom();
