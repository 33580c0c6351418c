// One frame's physics (two particle passes, two constraint passes) on a
// settled heap of boxes, the load the body spawner builds up over a session.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "app/world_reset.h"
#include "physics/constraint.h"
#include "physics/polyseg.h"
#include "physics/verlet.h"
#include "platform/platform.h"

namespace {

// The passes only set drawing state and read the mouse; nothing to record.
class NullPlatform final : public Platform {
public:
    bool Start(std::string&) override { return true; }
    bool CreateGraphics(int32_t, int32_t, int32_t, int32_t, int32_t, std::string&) override { return true; }
    void AutoCentreHandles(int32_t) override {}
    Image* LoadImage(const std::string&, int32_t, std::string&) override { return nullptr; }
    void Cls() override {}
    void Flip(int32_t) override {}
    void SetColor(int32_t, int32_t, int32_t) override {}
    void SetAlpha(float) override {}
    void SetBlend(int32_t) override {}
    void SetRotation(float) override {}
    void SetScale(float, float) override {}
    void DrawImage(const Image*, float, float, int32_t) override {}
    void DrawRect(float, float, float, float) override {}
    void DrawLine(float, float, float, float, int32_t) override {}
    void DrawText(const std::string&, float, float) override {}
    int32_t KeyHits(int32_t) override { return 0; }
    int32_t KeyIsDown(int32_t) override { return 0; }
    int32_t MouseIsDown(int32_t) override { return 0; }
    int32_t MouseX() override { return 400; }
    int32_t MouseY() override { return 300; }
    int32_t Millis() override { return 0; }
    Timer* CreateTimer(double) override { return nullptr; }
    void SeedRandom(int32_t) override {}
    double RandomRange(double lo, double) override { return lo; }
};

NullPlatform g_platform;
int g_boxes = -1;  // the heap the world holds now

void StepFrame() {
    UpdateVerlets();
    NearestDist = 10000.0f;
    UpdateConstraints();
    UpdateVerlets();
    UpdateConstraints();
}

// A box as the body spawner makes it: four corners, then the six pairs.
void AddBox(float x, float y, float mass, int32_t id) {
    const float s = 64.0f / 3.0f;
    Verlet* p1 = Verlet::Create(x, y, s, mass, id, 1, 0.0f, 0.0f, 0.0f);
    Verlet* p2 = Verlet::Create(x + s, y, s, mass, id, 1, 0.0f, 0.0f, 0.0f);
    Verlet* p3 = Verlet::Create(x + s, y + s, s, mass, id, 1, 0.0f, 0.0f, 0.0f);
    Verlet* p4 = Verlet::Create(x, y + s, s, mass, id, 1, 0.0f, 0.0f, 0.0f);
    Constraint::Create(p1, p2, -1.0f);
    Constraint::Create(p1, p3, -1.0f);
    Constraint::Create(p1, p4, -1.0f);
    Constraint::Create(p2, p3, -1.0f);
    Constraint::Create(p2, p4, -1.0f);
    Constraint::Create(p3, p4, -1.0f);
}

// The scene's triangle and `boxes` boxes stacked in rows from the bottom of
// the world, masses from a fixed sequence in [1, 20), then left to settle.
// Beyond a few hundred boxes the world cannot hold them apart: the heap stays
// packed and restless, as a long session makes it.
void BuildHeap(int boxes) {
    UsePlatform(&g_platform);
    ResetWorld();
    Polyseg::Create(100.0f, 500.0f, 400.0f, 400.0f, 0.2f);
    Polyseg::Create(700.0f, 500.0f, 400.0f, 400.0f, 0.0f);
    Polyseg::Create(100.0f, 500.0f, 700.0f, 500.0f, 0.0f);
    // Corners keep their discs inside the world: x from 22.4 to 789.9 across a
    // row, y from 557 at the bottom to -678 at the top at the most.
    const int perRow = 24;
    const int rows = (boxes + perRow - 1) / perRow;
    const float pitchX = 31.5f;
    const float pitchY = rows > 1 ? std::min(32.0f, 1235.0f / static_cast<float>(rows - 1)) : 32.0f;
    uint32_t lcg = 12345u;
    for (int i = 0; i < boxes; ++i) {
        lcg = lcg * 1664525u + 1013904223u;
        const float mass = 1.0f + 19.0f * static_cast<float>(lcg >> 8) / 16777216.0f;
        const float x = 22.4f + pitchX * static_cast<float>(i % perRow);
        const float y = 557.0f - pitchY * static_cast<float>(i / perRow);
        AddBox(x, y, mass, 3 + i);
    }
    for (int frame = 0; frame < 300; ++frame) StepFrame();
    g_boxes = boxes;
}

void BM_PhysicsFrame(benchmark::State& state) {
    const int boxes = static_cast<int>(state.range(0));
    if (g_boxes != boxes) BuildHeap(boxes);
    for (auto _ : state) StepFrame();
    state.counters["particles"] = static_cast<double>(VerletCount);
    state.counters["constraints"] = static_cast<double>(ConstraintCount);
}

BENCHMARK(BM_PhysicsFrame)->Arg(100)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
