// Measurement hook: a function told of every presented frame. Only measurement programs (the
// paced benchmarks) set it; games never call it.
#pragma once

#include <cstdint>

// Called on the main thread right after every PresentFrame has shown its frame, with the
// millisecond clock at that moment; nullptr (the start) observes nothing.
using TPresentObserver = void (*)(uint32_t ms);
void SetPresentObserver(TPresentObserver observer);
