// A small synthesizer of square, triangle and noise voices with ADSR envelopes.
// Relies on source_text.h; scores are plain text, one directive or part line per line.
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include "source_text.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kLongestSeconds = 600;

// Parses a score into score. ReadScore sets line before each ReadLine so that Fail names the
// current line, and partEnds lets each voice's part lines continue where its last one stopped.
struct TScoreReader {
    TScore& score;
    const std::string& file;
    int line = 0;
    std::map<std::string, double> partEnds;  // beats written so far, by voice

    TScoreReader(TScore& score, const std::string& file) : score(score), file(file) {}

    [[noreturn]] void Fail(const std::string& what) const { FailAt(file, line, what); }

    double Number(const std::string& word) const { return ParseReal(word, file, line); }

    // A voice must be declared before its part lines, since the lookup covers only voices read so
    // far.
    size_t VoiceIndex(const std::string& name) const
    {
        for (size_t i = 0; i < score.voices.size(); ++i) {
            if (score.voices[i].name == name) {
                return i;
            }
        }
        Fail("no voice named \"" + name + "\"");
    }

    void ReadVoice(const std::vector<std::string>& words)
    {
        // After "voice <name> <wave>" come setting and value pairs, so the word count must be odd
        // and at least 3.
        if (words.size() < 3 || words.size() % 2 == 0) {
            Fail("expected: voice <name> square|triangle|noise [<setting> <value>]...");
        }
        TVoice voice;
        voice.name = words[1];
        const std::map<std::string, TWave> waves = {
            {"square", TWave::Square}, {"triangle", TWave::Triangle}, {"noise", TWave::Noise}};
        auto wave = waves.find(words[2]);
        if (wave == waves.end()) {
            Fail("no wave named \"" + words[2] + "\"");
        }
        voice.wave = wave->second;
        // Limits keep a slip of the pen from asking for hours of sound.
        struct TSetting {
            double* value;
            double most;
        };
        // Each entry points at the field it sets on this local voice and gives that field's upper
        // bound; a setting left out keeps the value TVoice starts with, and one named twice takes
        // its last value.
        std::map<std::string, TSetting> settings = {
            {"volume", {&voice.volume, 1}},      {"duty", {&voice.duty, 1}},
            {"attack", {&voice.attack, 10}},     {"decay", {&voice.decay, 10}},
            {"sustain", {&voice.sustain, 1}},    {"release", {&voice.release, 10}},
            {"gate", {&voice.gate, 1}},          {"vibrato", {&voice.vibratoDepth, 12}},
            {"vibrato-rate", {&voice.vibratoRate, 50}}};
        for (size_t i = 3; i < words.size(); i += 2) {
            auto setting = settings.find(words[i]);
            if (setting == settings.end()) {
                Fail("no voice setting named \"" + words[i] + "\"");
            }
            double value = Number(words[i + 1]);
            if (value < 0 || value > setting->second.most) {
                Fail(words[i] + " must lie between 0 and " + std::to_string(setting->second.most));
            }
            *setting->second.value = value;
        }
        score.voices.push_back(voice);
    }

    // "C5", "F#3", "Bb4" as a frequency.
    double Pitch(const std::string& name) const
    {
        // Semitones above C within an octave for A to G, indexed by letter: C is 0 and A is 9.
        static const int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
        if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') {
            Fail("\"" + name + "\" is not a note like C5, F#3 or Bb4");
        }
        int semitone = kSemitones[name[0] - 'A'];
        size_t at = 1;
        // A sharp or flat moves the note by one semitone and may cross the octave: "Cb4" lands a
        // semitone below C4.
        if (name[at] == '#' || name[at] == 'b') {
            semitone += name[at] == '#' ? 1 : -1;
            ++at;
        }
        int octave = ParseInt(name.substr(at), file, line);
        // MIDI numbering puts A4 at 69. C5 gives 12 * 6 + 0 = 72, three semitones above A4, so 440
        // * 2^(3/12) is about 523.25 Hz.
        int midi = 12 * (octave + 1) + semitone;
        return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    }

    // "4" a quarter, "8." a dotted eighth, "12" a triplet eighth: in beats.
    double Length(const std::string& word) const
    {
        bool dotted = !word.empty() && word.back() == '.';
        int division = ParseInt(dotted ? word.substr(0, word.size() - 1) : word, file, line);
        if (division <= 0 || division > 64) {
            Fail("a note length must be a division from 1 to 64, like 4, 8 or 16");
        }
        // A whole note is 4 beats, so "8" is 0.5, "8." is 0.75 and "12" is a third of a beat.
        return 4.0 / division * (dotted ? 1.5 : 1.0);
    }

    // Reads notes from words[at] on until a "]" that closes this level; returns the beats taken.
    double ReadNotes(size_t voice, const std::vector<std::string>& words, size_t& at, double start,
                     bool nested)
    {
        double time = start;
        while (at < words.size()) {
            const std::string& word = words[at++];
            // For "[ C5/8 D5/8 ]*3" the first pass reads the group once and stops just past "]*3",
            // whose count comes from words[at - 1]. The remaining passes reread from groupStart at
            // later times, so a group of one beat takes three beats. Groups may nest.
            if (word == "[") {
                size_t groupStart = at;
                double groupLength = ReadNotes(voice, words, at, time, true) - time;
                int repeats = ParseInt(words[at - 1].substr(2), file, line);
                if (repeats < 1) {
                    Fail("a group repeats at least once");
                }
                time += groupLength;
                for (int r = 1; r < repeats; ++r) {
                    size_t again = groupStart;
                    time = ReadNotes(voice, words, again, time, true);
                }
                continue;
            }
            // Any word starting with "]*" closes a level; at the top level it has no opener.
            if (word.rfind("]*", 0) == 0) {
                if (!nested) {
                    Fail("\"]\" without its \"[\"");
                }
                return time;
            }
            time += ReadNote(voice, word, time);
        }
        // Running out of words inside a group means its closer is missing.
        if (nested) {
            Fail("\"[\" without its \"]*<count>\"");
        }
        return time;
    }

    // One note "C5/8", glide "C5>G5/8" or rest "r/4"; returns its length in beats.
    double ReadNote(size_t voice, const std::string& word, double start)
    {
        size_t slash = word.find('/');
        if (slash == std::string::npos) {
            Fail("\"" + word + "\" is not a note like C5/8, C5>G5/8 or r/4");
        }
        double length = Length(word.substr(slash + 1));
        std::string pitch = word.substr(0, slash);
        // The limit is tested at the note's start, using the tempo read so far.
        if (start * 60.0 / score.tempo > kLongestSeconds) {
            Fail("the part runs past " + std::to_string(kLongestSeconds) + " seconds");
        }
        if (pitch == "r") {
            return length;
        }
        size_t arrow = pitch.find('>');
        TNote note;
        note.voice = voice;
        note.start = start;
        note.length = length;
        note.fromHz = Pitch(pitch.substr(0, arrow));
        // Without '>' the pitch holds; with it, RenderNote glides from the first pitch to the
        // second.
        note.toHz = arrow == std::string::npos ? note.fromHz : Pitch(pitch.substr(arrow + 1));
        score.notes.push_back(note);
        return length;
    }

    void ReadPart(const std::vector<std::string>& words)
    {
        // Drops the trailing ':' so that "lead:" gives the voice name "lead".
        std::string name = words[0].substr(0, words[0].size() - 1);
        size_t voice = VoiceIndex(name);
        size_t at = 1;
        // partEnds[name] starts at 0 on a voice's first line, and each later line starts where the
        // previous one ended.
        partEnds[name] = ReadNotes(voice, words, at, partEnds[name], false);
    }

    void ReadLine(const std::vector<std::string>& words)
    {
        const std::string& directive = words[0];
        if (directive == "rate" && words.size() == 2) {
            score.sampleRate = ParseInt(words[1], file, line);
            if (score.sampleRate < 8000 || score.sampleRate > 48000) {
                Fail("the rate must lie between 8000 and 48000");
            }
        } else if (directive == "tempo" && words.size() == 2) {
            score.tempo = Number(words[1]);
            if (score.tempo <= 0 || score.tempo > 1000) {
                Fail("the tempo must lie between 0 and 1000 beats a minute");
            }
        } else if (directive == "loop" && words.size() == 1) {
            score.loops = true;
        } else if (directive == "voice") {
            ReadVoice(words);
        } else if (directive.back() == ':') {
            ReadPart(words);
        } else {
            Fail("expected rate, tempo, loop, voice or a part line \"<voice>: notes...\"");
        }
    }

    void CheckParts()
    {
        for (const auto& part : partEnds) {
            score.lengthBeats = std::max(score.lengthBeats, part.second);
        }
        if (score.lengthBeats <= 0) {
            Fail("the score has no notes");
        }
        if (score.lengthBeats * 60.0 / score.tempo > kLongestSeconds) {
            Fail("the score lasts longer than " + std::to_string(kLongestSeconds) + " seconds");
        }
        if (!score.loops) {
            return;
        }
        // A loop has one length: a shorter part would leave a gap before the loop comes round.
        for (const auto& part : partEnds) {
            // Part lengths are sums of fractions such as a third of a beat, so equality allows a
            // tolerance of 1e-9 beats.
            if (std::fabs(part.second - score.lengthBeats) > 1e-9) {
                Fail("part " + part.first + " lasts " + std::to_string(part.second) +
                     " beats, the loop " + std::to_string(score.lengthBeats));
            }
        }
    }
};

size_t SampleAt(const TScore& score, double beats)
{
    // At tempo 120 and 44100 Hz one beat is 0.5 s, which is 22050 samples. Each absolute position
    // is rounded, not each length, so back-to-back notes don't drift apart.
    return static_cast<size_t>(std::llround(beats * 60.0 / score.tempo * score.sampleRate));
}

size_t SecondsToSamples(const TScore& score, double seconds)
{
    return static_cast<size_t>(std::llround(seconds * score.sampleRate));
}

// The envelope level i samples into a note held for gate samples.
double Envelope(const TVoice& voice, const TScore& score, size_t i, size_t gate)
{
    // Attack ramps from 0 to 1, decay falls linearly to sustain, then sustain holds; a zero attack
    // or decay skips its stage. With attack 0.01, decay 0.1 and sustain 0.5, the level at 0.06 s
    // is 1 - 0.5 * 0.05 / 0.1 = 0.75.
    auto levelWhileHeld = [&](size_t t) {
        double seconds = static_cast<double>(t) / score.sampleRate;
        if (seconds < voice.attack) {
            return seconds / voice.attack;
        }
        seconds -= voice.attack;
        if (seconds < voice.decay) {
            return 1.0 - (1.0 - voice.sustain) * seconds / voice.decay;
        }
        return voice.sustain;
    };
    if (i < gate) {
        return levelWhileHeld(i);
    }
    double released = static_cast<double>(i - gate) / score.sampleRate;
    // A zero release ends the note at its gate.
    if (voice.release <= 0 || released >= voice.release) {
        return 0.0;
    }
    // The release falls linearly from whatever level the gate reached, so a short note released
    // during its attack fades from below 1.
    return levelWhileHeld(gate) * (1.0 - released / voice.release);
}

// A 15-bit shift register whose low bit is the noise; clocked at the note's frequency.
struct TNoise {
    // Seeded with 1 because an all-zero register would feed back zeros forever.
    uint16_t bits = 1;
    double clock = 0;
    double value = 1;
    double Next(double step)
    {
        // Each whole unit of accumulated step clocks the register once; between clocks the output
        // holds its last value.
        clock += step;
        while (clock >= 1.0) {
            clock -= 1.0;
            // The feedback is the XOR of the two low bits, shifted in at bit 14 as the register
            // moves right.
            uint16_t feedback = static_cast<uint16_t>((bits ^ (bits >> 1)) & 1);
            bits = static_cast<uint16_t>((bits >> 1) | (feedback << 14));
            value = (bits & 1) ? 1.0 : -1.0;
        }
        return value;
    }
};

size_t NoteGate(const TScore& score, const TNote& note)
{
    const TVoice& voice = score.voices[note.voice];
    // The gate is capped at 1, so the held part never outlasts the note. A quarter note at tempo
    // 120 and 44100 Hz with gate 0.5 holds half a beat: 0.25 s, or 11025 samples.
    return SampleAt(score, note.start + note.length * std::min(1.0, voice.gate)) -
           SampleAt(score, note.start);
}

void RenderNote(const TScore& score, const TNote& note, std::vector<float>& out)
{
    const TVoice& voice = score.voices[note.voice];
    size_t begin = SampleAt(score, note.start);
    size_t gate = NoteGate(score, note);
    // The note goes on sounding past its gate for the release time.
    size_t total = gate + SecondsToSamples(score, voice.release);
    double phase = 0;
    TNoise noise;
    for (size_t i = 0; i < total; ++i) {
        double seconds = static_cast<double>(i) / score.sampleRate;
        // The glide runs exponentially over the gate, so C5>G5 rises by an equal ratio on each
        // sample and holds G5 through the release; a zero gate jumps straight to the target.
        double glide = gate > 0 ? std::min(1.0, static_cast<double>(i) / gate) : 1.0;
        double hz = note.fromHz * std::pow(note.toHz / note.fromHz, glide);
        // Vibrato bends the pitch by up to vibratoDepth semitones, following a sine at vibratoRate
        // Hz measured from the note's start.
        hz *= std::pow(2.0, voice.vibratoDepth / 12.0 * std::sin(2 * kPi * voice.vibratoRate * seconds));
        double step = hz / score.sampleRate;
        double wave = 0;
        switch (voice.wave) {
        case TWave::Square:
            // phase stays in [0, 1). The square is high for the duty fraction of each cycle, and
            // the triangle rises from -1 at phase 0 to 1 at 0.5, then falls back.
            wave = phase < voice.duty ? 1.0 : -1.0;
            break;
        case TWave::Triangle:
            wave = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
            break;
        case TWave::Noise:
            wave = noise.Next(step * 8);  // the register runs fast enough for hiss at mid pitches
            break;
        }
        phase = std::fmod(phase + step, 1.0);
        size_t at = begin + i;
        if (score.loops) {
            at %= out.size();  // a tail past the end sounds over the loop's start
        }
        // Without looping, ScoreLength leaves room for every tail.
        if (at < out.size()) {
            out[at] += static_cast<float>(wave * voice.volume * Envelope(voice, score, i, gate));
        }
    }
}

}  // namespace

TScore ReadScore(const std::string& path)
{
    TScore score;
    score.file = path;
    TScoreReader reader(score, path);
    std::vector<std::string> lines = ReadLines(path);
    for (size_t i = 0; i < lines.size(); ++i) {
        reader.line = static_cast<int>(i) + 1;
        std::vector<std::string> words = SplitWords(lines[i]);
        if (!words.empty()) {
            reader.ReadLine(words);
        }
    }
    // Errors from CheckParts point at the file's last line.
    reader.line = static_cast<int>(lines.size());
    reader.CheckParts();
    return score;
}

size_t ScoreLength(const TScore& score)
{
    size_t length = SampleAt(score, score.lengthBeats);
    // A looping score is exactly the length of the loop; RenderNote wraps tails onto its start.
    if (score.loops) {
        return length;
    }
    // Otherwise the buffer reaches the end of the latest release tail.
    for (const TNote& note : score.notes) {
        const TVoice& voice = score.voices[note.voice];
        size_t end = SampleAt(score, note.start) + NoteGate(score, note) +
                     SecondsToSamples(score, voice.release);
        length = std::max(length, end);
    }
    return length;
}

std::vector<float> RenderScore(const TScore& score)
{
    std::vector<float> out(ScoreLength(score), 0.0f);
    for (const TNote& note : score.notes) {
        RenderNote(score, note, out);
    }
    for (float& sample : out) {
        // Overlapping voices can sum past full scale, so each sample is clamped to [-1, 1].
        sample = std::clamp(sample, -1.0f, 1.0f);
    }
    return out;
}
