// Math helpers and Substring.
// Relies on system.h.
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/system.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
}  // namespace

double SinDeg(double degrees) { return std::sin(degrees * (kPi / 180.0)); }

// Squares are multiplied out so whole numbers square exactly whatever pow does.
double RealPower(double base, double exponent) {
    if (exponent == 2.0) return base * base;
    return std::pow(base, exponent);
}

int32_t IntMin(int32_t a, int32_t b) { return a < b ? a : b; }

int32_t IntMax(int32_t a, int32_t b) { return a > b ? a : b; }

// The one int without a positive counterpart saturates instead of overflowing.
int32_t IntAbs(int32_t a) {
    if (a == INT32_MIN) return INT32_MAX;
    return a < 0 ? -a : a;
}

int32_t IntSign(int32_t a) { return (a > 0) - (a < 0); }

std::string Substring(const std::string& text, int position, int length) {
    const int64_t textLength = static_cast<int64_t>(text.size());
    if (position > textLength) return std::string();
    int64_t start = static_cast<int64_t>(position) - 1;
    int64_t count = length;
    if (start < 0) {
        count += start;
        start = 0;
    }
    if (start + count > textLength) count = textLength - start;
    if (count <= 0) return std::string();
    return text.substr(static_cast<size_t>(start), static_cast<size_t>(count));
}
