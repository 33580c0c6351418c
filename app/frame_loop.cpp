#include "app/frame_loop.h"

#include <cstdio>

#include "app/mouse_pull.h"
#include "app/overlay.h"
#include "app/spawner.h"
#include "app/world_reset.h"
#include "physics/constraint.h"
#include "physics/polyseg.h"
#include "physics/verlet.h"
#include "platform/platform.h"
#include "platform/program_name.h"
#include "render/physics_image.h"

Image* BoxImage = nullptr;
Timer* FrameTimer = nullptr;
int32_t BoxCounter = 2;
FramePhases* FramePhaseObserver = nullptr;

namespace {

struct SceneSegment {
    float x1, y1, x2, y2, friction;
};

// The triangular obstacle standing on the water surface; only the left slope has friction.
constexpr SceneSegment kScene[] = {
    {100.0f, 500.0f, 400.0f, 400.0f, 0.2f},
    {700.0f, 500.0f, 400.0f, 400.0f, 0.0f},
    {100.0f, 500.0f, 700.0f, 500.0f, 0.0f},
};

// 480 tall, the band reaches y = 980, well past the window's bottom edge at
// 600: it covers every row from the surface down to that edge, whatever lies
// beyond is clipped. No blend mode is set; the first frame draws it in the
// platform's initial one, every later frame in the mode the passes leave.
void DrawWaterBand() {
    SetAlpha(0.5f);
    SetColor(0, 0, 255);
    DrawRect(0.0f, static_cast<float>(WaterLevel), 800.0f, 480.0f);
    SetColor(255, 255, 255);
    SetAlpha(1.0f);
}

// A back end that gives no reason still gets a message that names the step.
bool Fail(std::string& why, const char* what) {
    if (why.empty()) why = what;
    return false;
}

// The reason is printed as one line, whatever the back end put in it.
std::string OneLine(std::string text) {
    for (char& ch : text)
        if (ch == '\n' || ch == '\r') ch = ' ';
    return text;
}

}  // namespace

bool StartUp(std::string& why) {
    why.clear();
    Platform& platform = ActivePlatform();
    platform.SeedRandom(platform.Millis());
    if (!platform.CreateGraphics(800, 600, 0, 60, 0, why)) return Fail(why, "cannot open the window");
    platform.AutoCentreHandles(1);
    ResetWorld();
    for (const SceneSegment& s : kScene) Polyseg::Create(s.x1, s.y1, s.x2, s.y2, s.friction);
    BoxImage = platform.LoadImage("physimg.png", ImageDefaultFlags, why);
    // Every box's sprite needs the picture, so the sandbox does not run without it.
    if (BoxImage == nullptr) return Fail(why, "cannot load \"physimg.png\"");
    BoxCounter = 2;
    FrameTimer = platform.CreateTimer(30.0);
    LastFrameTime = platform.Millis();
    return true;
}

// Two simulation steps, with the drag after the first; the second particle
// pass searches for the nearest particle afresh.
void RunFramePhysics(const std::function<void(PhysicsStep)>& afterStep) {
    const auto done = [&afterStep](PhysicsStep step) {
        if (afterStep) afterStep(step);
    };
    UpdateVerlets();
    done(PhysicsStep::FirstParticlePass);
    RunDragStep();
    NearestDist = NearestDistStart;
    done(PhysicsStep::Drag);
    UpdateConstraints();
    done(PhysicsStep::FirstConstraintPass);
    UpdateVerlets();
    done(PhysicsStep::SecondParticlePass);
    UpdateConstraints();
    done(PhysicsStep::SecondConstraintPass);
}

bool RunFrame() {
    if (KeyIsDown(KeyEscape) != 0) return false;
    Cls();
    RunSpawnStep();
    DrawWaterBand();
    if (FramePhaseObserver != nullptr) FramePhaseObserver->PhysicsBegin();
    RunFramePhysics();
    if (FramePhaseObserver != nullptr) FramePhaseObserver->PhysicsEnd();
    DrawPhysicsImages();
    DrawPolysegs();
    DrawCountLines();
    DrawPickLine();
    RunResetKey();
    if (FramePhaseObserver != nullptr) FramePhaseObserver->WaitBegin();
    FrameTimer->Wait();
    if (FramePhaseObserver != nullptr) FramePhaseObserver->WaitEnd();
    DrawFrameRateLines();
    DrawBoxCounterLine();
    Flip(FlipNoWait);
    return true;
}

int RunTumble(Platform& platform) {
    UsePlatform(&platform);
    std::string why;
    const bool ready = platform.Start(why) ? StartUp(why) : Fail(why, "cannot start the platform layer");
    if (!ready) {
        std::fprintf(stderr, "%s: %s\n", ProgramName(), OneLine(why).c_str());
        return 1;
    }
    while (RunFrame()) {
    }
    return 0;
}
