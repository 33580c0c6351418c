#pragma once
// Tick bookkeeping of a periodic timer, apart from any clock or event source,
// so its semantics can be tested with made-up clock readings.

#include <cstdint>

class TickSchedule {
public:
    // Ticks come every `periodMs` after `startMs`.
    TickSchedule(uint32_t startMs, uint32_t periodMs);
    // Whole milliseconds, truncated: 30 Hz gives 33 ms.
    static constexpr uint32_t PeriodFor(double hertz) {
        if (!(hertz > 0.0)) return 1000;
        const double ms = 1000.0 / hertz;
        if (ms < 1.0) return 1;
        if (ms > 4.0e9) return 4000000000u;
        return static_cast<uint32_t>(ms);
    }

    // Whether a tick has come after the previous Wait returned (or the start).
    bool TickedSince(uint32_t nowMs) const;
    // Milliseconds from `nowMs` until the next tick after the previous return.
    uint32_t MsUntilTick(uint32_t nowMs) const;
    // Records that Wait returned at `nowMs`; ticks missed before it are dropped.
    void Returned(uint32_t nowMs);

private:
    uint32_t TicksAt(uint32_t nowMs) const;

    uint32_t start_;
    uint32_t period_;
    uint32_t ticksAtReturn_ = 0;
};
