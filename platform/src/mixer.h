// The layer's own software mixer: any number of channels summed into 16-bit stereo at one rate.
// Relies on nothing but the sound types; the backend's audio callback pulls from MixAudio.
#pragma once

#include <cstdint>

#include "platform/sound.h"

// The rate of the mixed output; every clip is resampled to it.
constexpr int kMixerRate = 44100;

// A new channel playing the sound from its start. An audible channel joins the mixing list; one
// made without an audio device is never mixed and plays silently until stopped.
TChannelPtr MixerStart(const TSoundPtr& sound, bool audible);
// Fills frameCount stereo frames (interleaved left, right) with the sum of the playing channels and
// advances them; channels that end are dropped from the list. Called under the audio lock.
void MixAudio(int16_t* out, int frameCount);
// Channels in the mixing list.
int MixerChannelCount();
// Stops every channel being mixed, at once.
void MixerStopAll();
// Drops every channel (a reset of the whole layer).
void MixerReset();
