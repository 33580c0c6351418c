#pragma once
// Whether a fixed span has passed since a mark, asked far more often than the
// mark is set: the window's queries ask it several times per particle a
// frame. Where the processor has a time-stamp counter it is read instead of
// steady_clock, at a third of the cost, and calibrated against steady_clock
// at every mark; until the calibration has a long enough base, and on
// processors without one, steady_clock itself decides. Either way the answer
// may come a little early, never late.

#include <chrono>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#define TUMBLE_HAVE_TSC 1
#endif

class ElapsedCheck {
public:
    using Clock = std::chrono::steady_clock;

    explicit ElapsedCheck(std::chrono::nanoseconds span);

    // Sets the mark to now.
    void Mark();
    // True once the span has passed since the mark, and before any mark.
    bool Passed() const {
#ifdef TUMBLE_HAVE_TSC
        if (spanTicks_ > 0) {
            const uint64_t now = __rdtsc();
            // A counter that went back (another core's) counts as time passed.
            return now < markTicks_ || now - markTicks_ >= spanTicks_;
        }
#endif
        return !marked_ || Clock::now() - markTime_ >= span_;
    }

    // Counter ticks that surely take no longer than `span`, from two readings
    // of both clocks at least `kBase` apart; 0 when they say too little.
    static uint64_t SpanTicks(uint64_t ticks0, Clock::time_point time0, uint64_t ticks1, Clock::time_point time1,
                              std::chrono::nanoseconds span);
    static constexpr std::chrono::milliseconds kBase{20};

private:
    std::chrono::nanoseconds span_;
    bool marked_ = false;
    Clock::time_point markTime_{};
    uint64_t markTicks_ = 0;
#ifdef TUMBLE_HAVE_TSC
    uint64_t spanTicks_ = 0;  // 0 while steady_clock decides
#endif
    Clock::time_point firstTime_{};
    uint64_t firstTicks_ = 0;
};
