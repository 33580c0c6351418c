#pragma once
// Start-up, the fixed scene and the frame loop.

#include <cstdint>
#include <string>

class Platform;
class Timer;
struct Image;

extern Image* BoxImage;
extern Timer* FrameTimer;
extern int32_t BoxCounter;

// Told where a frame's physics and its timer wait begin and end, for timing
// tools; the program itself installs none.
class FramePhases {
public:
    virtual ~FramePhases() = default;
    virtual void PhysicsBegin() = 0;
    virtual void PhysicsEnd() = 0;
    // Around the frame timer's wait, so a tool can leave it out of a frame's work.
    virtual void WaitBegin() {}
    virtual void WaitEnd() {}
};
extern FramePhases* FramePhaseObserver;

// Start-up after the platform's own start: window, scene, picture, timer.
// Returns false with a one-line reason in `why` when the program cannot run.
bool StartUp(std::string& why);

// The physics of one frame: particle, drag, constraint, particle and
// constraint passes, in that order.
void RunFramePhysics();

// One frame, from the Escape test to Flip. Returns false, having drawn
// nothing, when Escape is held at its top.
bool RunFrame();

// The program: installs `platform`, starts it, runs frames until Escape.
// Returns the exit status; failures are reported as one line on stderr.
int RunTumble(Platform& platform);
