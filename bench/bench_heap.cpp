#include "bench/bench_heap.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "app/frame_loop.h"
#include "app/spawner.h"
#include "bench/bench_platform.h"
#include "physics/constraint.h"
#include "physics/contact.h"
#include "physics/verlet.h"
#include "physics/world_snapshot.h"

namespace {

std::map<int, WorldSnapshot> settled;
// The passes only set drawing state and read the mouse: nothing is drawn.
BenchPlatform quiet(false);

void Stack(int boxes) {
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
        BoxCounter = BoxCounter + 1;
        SpawnBody(x, y, mass, BoxCounter);
    }
}

}  // namespace

int SettleFrames(int boxes) { return boxes <= 2000 ? 300 : boxes <= 4000 ? 100 : 50; }

void MakeHeap(int boxes) {
    Stack(boxes);
    auto found = settled.find(boxes);
    if (found == settled.end()) {
        const ContactMode mode = ContactStep;
        ContactStep = ContactMode::Fast;
        for (int f = 0; f < SettleFrames(boxes); ++f) RunFramePhysics();
        ContactStep = mode;
        settled[boxes] = SaveWorld();
        return;
    }
    RestoreWorld(found->second);
}

bool StartHeapWithoutDrawing(int boxes, std::string& why) {
    UsePlatform(&quiet);
    if (!quiet.Start(why) || !StartUp(why)) return false;
    MakeHeap(boxes);
    return true;
}
