#pragma once
// The millisecond clock of a scripted platform. Time passes only in the
// timer's wait, by a fixed step: before a frame's wait the clock reads what
// it read after the previous one, so a frame's interval is its wait. A
// script may also set the reading at any point of the session; the steps of
// later waits count from there.

#include <cstdint>
#include <map>

#include "platform/frame_step.h"
#include "platform/scripted/point_schedule.h"

class ScriptedClock {
public:
    // The reading before the first wait, and the advance per wait.
    void SetStart(int32_t ms) { start_ = static_cast<uint32_t>(ms); }
    void SetStep(int32_t ms) { step_ = static_cast<uint32_t>(ms); }
    // The reading after the wait of `frame` (and until the next wait), that
    // wait's alone: the next one reads start + step x waits again.
    void SetAfterWait(int32_t frame, int32_t ms) { afterWait_[frame] = ms; }
    // From `at` on the clock reads `ms`, and each later wait adds the step.
    void SetReading(ScriptPoint at, int32_t ms) { readings_.At(at) = ms; }

    void Waited() { ++waits_; }
    // Takes in the readings set up to `now`, not taken in yet.
    void CatchUp(ScriptPoint now);
    // The reading with what has been taken in so far.
    int32_t Reading() const;
    // The reading at `now`, with what the script set up to there.
    int32_t Now(ScriptPoint now) {
        CatchUp(now);
        return Reading();
    }

    // The clock as it stands, so that a replay can go back to it; ReturnTo
    // needs KeepScript from the start.
    struct Saved {
        std::map<int32_t, int32_t> afterWait;
        int64_t reached = -1;
        uint32_t start = 0;
        uint32_t step = 0;
        uint32_t waits = 0;
    };
    void KeepScript() { readings_.KeepHandedOver(); }
    Saved Save() const { return {afterWait_, readings_.Reached(), start_, step_, waits_}; }
    void ReturnTo(const Saved& saved);

private:
    std::map<int32_t, int32_t> afterWait_;
    PointSchedule<int32_t> readings_;
    // A 32-bit clock wraps: the arithmetic is unsigned.
    uint32_t start_ = 0;
    uint32_t step_ = FrameStepMs;
    uint32_t waits_ = 0;
};
