#include "platform/tick_schedule.h"

#include "platform/frame_step.h"

// The frame timer's period is the step a scripted clock takes.
static_assert(TickSchedule::PeriodFor(30.0) == static_cast<uint32_t>(FrameStepMs));

TickSchedule::TickSchedule(uint32_t startMs, uint32_t periodMs)
    : start_(startMs), period_(periodMs == 0 ? 1 : periodMs) {}

// Unsigned differences keep the count right across a wrap of the 32-bit clock.
uint32_t TickSchedule::TicksAt(uint32_t nowMs) const { return (nowMs - start_) / period_; }

bool TickSchedule::TickedSince(uint32_t nowMs) const { return TicksAt(nowMs) != ticksAtReturn_; }

uint32_t TickSchedule::MsUntilTick(uint32_t nowMs) const {
    if (TickedSince(nowMs)) return 0;
    const uint32_t next = start_ + (ticksAtReturn_ + 1) * period_;
    return next - nowMs;
}

void TickSchedule::Returned(uint32_t nowMs) { ticksAtReturn_ = TicksAt(nowMs); }
