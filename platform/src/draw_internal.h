// Test control of the drawing code; internal to the layer.
// Relies on draw.cpp.
#pragma once

// While on, unrotated drawing skips its per-axis fast path and maps every pixel on its own, so a
// test can check that both give the same picture.
void ForceGeneralMapping(bool on);
bool GeneralMappingForced();
