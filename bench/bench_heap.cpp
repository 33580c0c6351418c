#include "bench/bench_heap.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "app/frame_loop.h"
#include "app/spawner.h"
#include "physics/constraint.h"
#include "physics/contact.h"
#include "physics/verlet.h"

namespace {

struct Settled {
    std::vector<Verlet> particles;
    int64_t nearest = -1;
    float nearestDist = 10000.0f;
};

std::map<int, Settled> settled;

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
        Settled s;
        s.particles.assign(VerletList.begin(), VerletList.end());
        for (size_t i = 0; i < VerletList.size(); ++i)
            if (&VerletList[i] == NearestVerlet) s.nearest = static_cast<int64_t>(i);
        s.nearestDist = NearestDist;
        settled[boxes] = std::move(s);
        return;
    }
    const Settled& s = found->second;
    size_t i = 0;
    for (Verlet& v : VerletList) v = s.particles[i++];
    NearestVerlet = s.nearest < 0 ? nullptr : &VerletList[static_cast<size_t>(s.nearest)];
    NearestDist = s.nearestDist;
}
