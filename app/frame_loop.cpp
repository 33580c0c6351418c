#include "app/frame_loop.h"

#include <cstdio>

#include "app/overlay.h"
#include "app/spawner.h"
#include "app/world_reset.h"
#include "physics/constraint.h"
#include "physics/polyseg.h"
#include "physics/verlet.h"
#include "platform/platform.h"
#include "render/physics_image.h"

Image* BoxImage = nullptr;
Timer* FrameTimer = nullptr;
int32_t BoxCounter = 2;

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

void DrawWaterBand() {
    SetAlpha(0.5f);
    SetColor(0, 0, 255);
    DrawRect(0.0f, static_cast<float>(WaterLevel), 800.0f, 480.0f);
    SetColor(255, 255, 255);
    SetAlpha(1.0f);
}

// Pulls the nearest particle towards the mouse by changing its velocity only.
void RunDragStep() {
    if (MouseIsDown(MouseLeft) == 0 || NearestVerlet == nullptr || !(NearestDist > 5.0f)) return;
    const double mx = static_cast<float>(MouseX());
    const double my = static_cast<float>(MouseY());
    Verlet& v = *NearestVerlet;
    v.OX = static_cast<float>(v.OX - (mx - v.X) / NearestDist);
    v.OY = static_cast<float>(v.OY - (my - v.Y) / NearestDist);
}

// Until the first box there is no nearest particle, and no line is drawn.
void DrawPickLine() {
    const float mx = static_cast<float>(MouseX());
    const float my = static_cast<float>(MouseY());
    if (NearestVerlet == nullptr) return;
    DrawLine(mx, my, NearestVerlet->X, NearestVerlet->Y, 1);
}

}  // namespace

bool StartUp(std::string& why) {
    Platform& platform = ActivePlatform();
    platform.SeedRandom(platform.Millis());
    if (!platform.CreateGraphics(800, 600, 0, 60, 0, why)) return false;
    platform.AutoCentreHandles(1);
    ResetWorld();
    for (const SceneSegment& s : kScene) Polyseg::Create(s.x1, s.y1, s.x2, s.y2, s.friction);
    BoxImage = platform.LoadImage("physimg.png", -1, why);
    if (BoxImage == nullptr) return false;
    BoxCounter = 2;
    FrameTimer = platform.CreateTimer(30.0);
    LastFrameTime = platform.Millis();
    return true;
}

bool RunFrame() {
    if (KeyIsDown(KeyEscape) != 0) return false;
    Cls();
    RunSpawnStep();
    DrawWaterBand();
    UpdateVerlets();
    RunDragStep();
    NearestDist = 10000.0f;
    UpdateConstraints();
    UpdateVerlets();
    UpdateConstraints();
    DrawPhysicsImages();
    DrawPolysegs();
    DrawCountLines();
    DrawPickLine();
    RunResetKey();
    FrameTimer->Wait();
    DrawFrameRateLines();
    DrawBoxCounterLine();
    Flip(0);
    return true;
}

int RunTumble(Platform& platform) {
    UsePlatform(&platform);
    std::string why;
    if (!platform.Start(why) || !StartUp(why)) {
        std::fprintf(stderr, "tumble: %s\n", why.c_str());
        return 1;
    }
    while (RunFrame()) {
    }
    return 0;
}
