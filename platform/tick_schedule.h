#pragma once
// Tick bookkeeping of a periodic timer, apart from any clock or event source,
// so its semantics can be tested with made-up clock readings.

#include <cstdint>

class TickSchedule {
public:
    // Ticks come every `periodMs` after `startMs`; 30 Hz gives 1000/30 = 33 ms.
    TickSchedule(uint32_t startMs, uint32_t periodMs);
    static uint32_t PeriodFor(double hertz);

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
