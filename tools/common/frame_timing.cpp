/*
 * Turns steady-clock readings into milliseconds for each frame and takes the median of a run.
 * Physics and wait share one start time, so one phase has to end before the other begins.
 */
#include "tools/common/frame_timing.h"

#include <algorithm>
#include <cmath>

namespace {

double MsBetween(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

}  // namespace

// Sorts its own copy: 4, 1, 3, 2 gives (2 + 3) / 2 = 2.5.
double Median(std::vector<double> ms) {
    if (ms.empty()) return std::nan("");
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    return n % 2 == 1 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2.0;
}

void FrameClock::FrameBegin() {
    frameBegin_ = Clock::now();
    // A frame in which a phase does not run then reads 0 for it, not the previous frame's time.
    physicsMs_ = 0.0;
    waitMs_ = 0.0;
}

void FrameClock::FrameEnd() {
    const Clock::time_point now = Clock::now();
    frameMs_ = MsBetween(frameBegin_, now);
    intervalMs_ = ended_ ? MsBetween(lastEnd_, now) : std::nan("");
    lastEnd_ = now;
    ended_ = true;
}

void FrameClock::PhysicsBegin() { phaseBegin_ = Clock::now(); }
void FrameClock::PhysicsEnd() { physicsMs_ = MsBetween(phaseBegin_, Clock::now()); }
void FrameClock::WaitBegin() { phaseBegin_ = Clock::now(); }
void FrameClock::WaitEnd() { waitMs_ = MsBetween(phaseBegin_, Clock::now()); }
