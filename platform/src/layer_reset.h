// Start-up and reset hooks of the layer's own modules, called by the backends; internal.
// HeadlessReset uses them to return the whole layer to its state before start-up.
#pragma once

// The start-up rule: try OpenGL, Direct3D 7, Direct3D 9 in that order and select each that exists
// (default flags kDisplayBackBuffer); the last one selected stays, else the software renderer.
void ChooseDefaultRenderer();
// No display, the software renderer, no default flags, an empty caption.
void ResetDisplayState();
// No channels, the audio device not yet tried.
void ResetSound();
// No record type registered.
void ResetRecordTypes();
