// A small synthesizer: scores of notes for square, triangle and noise voices with envelopes,
// rendered to mono samples; a looping score wraps its tails round so its end joins its start.
// Relies on source_text.h for reading and errors.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

enum class TWave { Square, Triangle, Noise };

struct TVoice {
    std::string name;
    TWave wave = TWave::Square;
    double volume = 0.3;
    double duty = 0.5;       // square: share of the period spent high
    double attack = 0.005;   // seconds to full level
    double decay = 0.1;      // seconds from full level down to sustain
    double sustain = 0.7;    // level held while the note is on
    double release = 0.05;   // seconds from note off to silence
    double gate = 1.0;       // share of a note's length that it is held
    double vibratoDepth = 0; // semitones
    double vibratoRate = 0;  // cycles per second
};

// One sounding note; rests leave gaps. Times are in beats (quarter notes).
struct TNote {
    size_t voice = 0;
    double start = 0;
    double length = 0;
    double fromHz = 0;
    double toHz = 0;  // a glide ends here; equal to fromHz otherwise
};

struct TScore {
    std::string file;
    int sampleRate = 22050;
    double tempo = 120;  // beats per minute
    bool loops = false;
    std::vector<TVoice> voices;
    std::vector<TNote> notes;
    double lengthBeats = 0;  // of the longest part
};

TScore ReadScore(const std::string& path);
// Samples the rendered score will have.
size_t ScoreLength(const TScore& score);
// Mono samples in -1..1.
std::vector<float> RenderScore(const TScore& score);
