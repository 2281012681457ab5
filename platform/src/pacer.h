// The pace of PresentFrame(-1): each deadline one period after the last, kept exactly in units of
// 1/hertz ms. Shared by both backends, which differ only in how they wait (sleep or virtual clock).
#pragma once

#include <cstdint>

class TPacer {
public:
    // Deadlines start from now, one period apart.
    void Start(uint32_t nowMs, int hertz) {
        hertz_ = hertz > 0 ? hertz : kDefaultHertz;
        originMs_ = nowMs;
        deadline_ = 0;
    }

    // Moves to the next deadline and returns the whole milliseconds left until it (0 when it has
    // passed). More than one period late, the pace restarts from now instead of rushing frames.
    uint32_t NextWait(uint32_t nowMs) {
        const int64_t period = 1000;  // one period is 1000 units of 1/hertz ms
        int64_t elapsed = static_cast<int64_t>(static_cast<int32_t>(nowMs - originMs_)) * hertz_;
        deadline_ += period;
        if (elapsed - deadline_ > period) {
            originMs_ = nowMs;
            deadline_ = 0;
            return 0;
        }
        // Keep the origin close to now so the 32-bit difference above never overflows.
        int64_t wholeMs = deadline_ / hertz_;
        originMs_ += static_cast<uint32_t>(wholeMs);
        deadline_ -= wholeMs * hertz_;
        elapsed -= wholeMs * hertz_;
        int64_t left = deadline_ - elapsed;
        return left > 0 ? static_cast<uint32_t>((left + hertz_ - 1) / hertz_) : 0;
    }

private:
    static constexpr int kDefaultHertz = 60;
    int64_t hertz_ = kDefaultHertz;
    uint32_t originMs_ = 0;
    int64_t deadline_ = 0;  // after originMs_, in units of 1/hertz ms
};
