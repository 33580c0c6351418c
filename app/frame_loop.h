#pragma once
// Start-up, the fixed scene and the frame loop.

#include <cstdint>
#include <functional>
#include <string>

class Platform;
class Timer;
struct Image;

extern Image* BoxImage;
extern Timer* FrameTimer;
// Raised before each spawn and given to the new box's particles as their ID.
// From 2 the ids run 3, 4, 5, ...: never 0, the ID of the segments' end
// particles, so every box collides with those; and as particles of one ID
// never collide, each box has an ID of its own. The overlay shows
// BoxCounter - 2, the number of boxes dropped.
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

// The steps of a frame's physics, in the order RunFramePhysics makes them.
enum class PhysicsStep {
    FirstParticlePass,
    Drag,  // the mouse's pull, then the nearest-particle search started afresh
    FirstConstraintPass,
    SecondParticlePass,
    SecondConstraintPass,
};

// The physics of one frame, the only place its order is written down. With
// `afterStep`, calls it after each step, for tests that check the world
// between the steps; the program passes none.
void RunFramePhysics(const std::function<void(PhysicsStep)>& afterStep = {});

// One frame, from the Escape test to Flip. Returns false, having drawn
// nothing, when Escape is held at its top.
bool RunFrame();

// The program: installs `platform`, starts it, runs frames until Escape.
// Returns the exit status; failures are reported as one line on stderr.
int RunTumble(Platform& platform);
