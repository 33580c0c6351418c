#pragma once
// The millisecond clock of a scripted platform. Time passes only in the
// timer's wait: before a frame's wait the clock reads what it read after the
// previous one, so a frame's interval is its wait.

#include <cstdint>
#include <map>

class ScriptedClock {
public:
    // The reading before the first wait, and the default advance per wait.
    void SetStart(int32_t ms) { start_ = ms; }
    void SetStep(int32_t ms) { step_ = ms; }
    // The reading after the wait of `frame` (and until the next wait);
    // otherwise start + step x (frame + 1), wrapping like a 32-bit clock.
    void SetAfterWait(int32_t frame, int32_t ms) { afterWait_[frame] = ms; }

    void Waited() { ++waits_; }
    int32_t Now() const;

private:
    std::map<int32_t, int32_t> afterWait_;
    int32_t start_ = 0;
    int32_t step_ = 33;
    uint32_t waits_ = 0;
};
