#pragma once
// Timing of the frame loop for the tools that measure it: the median of a
// run's figures, and a clock that splits each frame into its physics, the
// frame timer's wait and the rest.

#include <chrono>
#include <vector>

#include "app/frame_loop.h"

// The median of a run's milliseconds; NaN when there are none.
double Median(std::vector<double> ms);

// Installed as FramePhaseObserver, with FrameBegin and FrameEnd called around
// each RunFrame; the figures are those of the last frame that ended.
class FrameClock final : public FramePhases {
public:
    void FrameBegin();
    void FrameEnd();
    void PhysicsBegin() override;
    void PhysicsEnd() override;
    void WaitBegin() override;
    void WaitEnd() override;

    double PhysicsMs() const { return physicsMs_; }
    double WaitMs() const { return waitMs_; }
    // From FrameBegin to FrameEnd.
    double FrameMs() const { return frameMs_; }
    // The frame less its wait: what the frame cost.
    double WorkMs() const { return frameMs_ - waitMs_; }
    // From the previous frame's end to this one's, the pace at which frames
    // are shown; NaN for the first frame.
    double IntervalMs() const { return intervalMs_; }

private:
    using Clock = std::chrono::steady_clock;

    Clock::time_point frameBegin_{};
    Clock::time_point phaseBegin_{};
    Clock::time_point lastEnd_{};
    bool ended_ = false;
    double physicsMs_ = 0.0;
    double waitMs_ = 0.0;
    double frameMs_ = 0.0;
    double intervalMs_ = 0.0;
};
