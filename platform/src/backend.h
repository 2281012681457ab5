// The seam between the backend-independent layer (platform/src) and a backend (sdl2, headless).
// Exactly one backend library is linked into a program; it defines every function declared here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/system.h"

struct TRenderer;

namespace backend {

enum class RendererKind { Direct3D7, Direct3D9, OpenGL, Software };

// Whether the machine can present with this kind (asked once per kind, on first use).
bool RendererAvailable(RendererKind kind);

// Opens a window or full-screen display of width × height showing the layer's back buffer, and
// only then closes the earlier one. False when no display could be opened at all: the earlier
// display is then still open, presenting and pacing as before.
bool OpenDisplay(int width, int height, int depth, int hertz, int flags, RendererKind renderer,
                 const std::string& caption);
// Shows width × height ARGB pixels (the back buffer); sync -1 paces to the display's hertz by
// sleeping to a deadline (headless: advancing the virtual clock), 0 shows at once.
void Present(const uint32_t* argb, int width, int height, int sync);
void HidePointer();

// Handles pending window events, reporting keys and the close box to the input module
// (InputKeyDown, InputKeyUp, InputCloseClicked in input_state.h).
void PumpEvents();
// Blocks briefly without spinning until an event may have arrived (WaitAnyKey's idle step).
void WaitForEvents();

uint32_t NowMs();
// A periodic ticker of the given period; nullptr when none can be made.
std::shared_ptr<TTimer> CreateTicker(int periodMs);

// Opens the audio output the first time; the mixer pulls from MixAudio (mixer.h). False when no
// device could be opened (sound stays silent).
bool OpenAudio(int sampleRate);
// Guards the mixer's channel list against the audio thread.
void LockAudio();
void UnlockAudio();
// Told of every sound started (the headless backend logs it).
void SoundStarted(const std::string& path);

// Ends the run: closes display and audio, then leaves with the exit code (headless: unwinds).
[[noreturn]] void Exit(int code);
// Shows a fatal message where a desktop is there (the message is also on standard error).
void ShowError(const std::string& message);

}  // namespace backend
