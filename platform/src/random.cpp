// The one random generator: xoshiro256** seeded through splitmix64, with our own uniform draws.
// Relies on system.h and random_state.h.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/system.h"
#include "random_state.h"

namespace {
struct GeneratorState {
    uint64_t words[4] = {};
};

constexpr uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr GeneratorState StateFromSeed(uint64_t seed) {
    GeneratorState state;
    for (uint64_t& word : state.words) word = SplitMix64(seed);
    return state;
}

// The seed behind the start state: a fresh program always draws the same numbers.
constexpr uint64_t kStartSeed = 0x2545F4914F6CDD1Dull;
GeneratorState generator = StateFromSeed(kStartSeed);

constexpr uint64_t RotateLeft(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

uint64_t NextRandom() {
    uint64_t* s = generator.words;
    const uint64_t result = RotateLeft(s[1] * 5, 7) * 9;
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = RotateLeft(s[3], 45);
    return result;
}
}  // namespace

void ResetRandom() { generator = StateFromSeed(kStartSeed); }

void SeedRandom(int32_t seed) { generator = StateFromSeed(static_cast<uint32_t>(seed)); }

double RandomRange(double a, double b) {
    const double lo = std::min(a, b);
    const double hi = std::max(a, b);
    const double unit = static_cast<double>(NextRandom() >> 11) * 0x1.0p-53;  // [0, 1)
    if (!(lo < hi)) return lo;
    double value = lo + (hi - lo) * unit;
    if (!std::isfinite(value)) value = lo * (1.0 - unit) + hi * unit;  // hi - lo overflowed
    // Rounding can land on hi itself; the interval is open there.
    if (!(value < hi)) value = std::nextafter(hi, lo);
    return std::max(value, lo);
}

int32_t RandomInt(int32_t a, int32_t b) {
    const int64_t lo = std::min(a, b);
    const int64_t hi = std::max(a, b);
    const uint64_t span = static_cast<uint64_t>(hi - lo) + 1;  // at most 2^32
    // Draws in the last, partial block of span values are redrawn so every value is equally likely.
    const uint64_t limit = UINT64_MAX - (UINT64_MAX % span + 1) % span;
    uint64_t draw = NextRandom();
    while (draw > limit) draw = NextRandom();
    return static_cast<int32_t>(lo + static_cast<int64_t>(draw % span));
}
