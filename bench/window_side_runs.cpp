/*
 * Runs the same frames again from a saved world, first as physics alone on a quiet platform, then
 * as whole frames drawn in software, and appends each frame's milliseconds to the caller's lists.
 * Start has to succeed before Run, which draws with the picture it loads. Run puts the world and
 * frame timing back, but the caller must set its own platform and phase observer again.
 */
#include "bench/window_side_runs.h"

#include <chrono>
#include <vector>

#include "app/frame_loop.h"
#include "tools/common/frame_timing.h"
#include "app/overlay.h"
#include "physics/world_snapshot.h"
#include "render/physics_image.h"

namespace {

// What the side runs change besides the particles, put back afterwards.
struct Borrowed {
    Timer* timer = FrameTimer;
    int32_t lastFrameTime = LastFrameTime, slowest = SlowestFrame, fastest = FastestFrame;
    WorldSnapshot world = SaveWorld();

    ~Borrowed() {
        RestoreWorld(world);
        FrameTimer = timer;
        LastFrameTime = lastFrameTime, SlowestFrame = slowest, FastestFrame = fastest;
        // Every sprite gets BoxImage, whatever it held before.
        for (PhysicsImage& s : PhysicsImageList) s.image = BoxImage;
    }
};

double MsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

bool SideRunner::Start(std::string& why) {
    if (!quiet_.Start(why) || !software_.Start(why)) return false;
    picture_ = software_.LoadImage("physimg.png", -1, why);
    return picture_ != nullptr;
}

void SideRunner::Run(const WorldSnapshot& start, int frames, SideRuns& runs) {
    // Saved before the first RestoreWorld, which overwrites the current world.
    const Borrowed borrowed;
    FramePhaseObserver = nullptr;

    RestoreWorld(start);
    UsePlatform(&quiet_);
    for (int f = 0; f < frames; ++f) {
        const auto t0 = std::chrono::steady_clock::now();
        RunFramePhysics();
        runs.physicsMs.push_back(MsSince(t0));
    }

    // The sprites' picture is the window's texture; these frames draw the
    // software renderer's copy of it.
    RestoreWorld(start);
    UsePlatform(&software_);
    // A timer's wait would otherwise count as drawing below.
    StopFramePacing();
    for (PhysicsImage& s : PhysicsImageList) s.image = picture_;
    FrameClock clock;
    FramePhaseObserver = &clock;
    for (int f = 0; f < frames; ++f) {
        clock.FrameBegin();
        RunFrame();
        clock.FrameEnd();
        // A 12 ms frame with 5 ms of physics counts as 7.
        runs.softwareDrawingMs.push_back(clock.FrameMs() - clock.PhysicsMs());
    }
    // The clock is local, so the global pointer must not outlive it.
    FramePhaseObserver = nullptr;
}
