#pragma once
// The particles of the world and the nearest-particle bookkeeping, saved and
// put back, so that one state can be run two ways or reused.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "physics/verlet.h"

struct WorldSnapshot {
    std::vector<Verlet> particles;
    int64_t nearest = -1;  // index of NearestVerlet
    float nearestDist = 0.0f;
};

inline WorldSnapshot SaveWorld() {
    WorldSnapshot w;
    w.particles.assign(VerletList.begin(), VerletList.end());
    for (size_t i = 0; i < VerletList.size(); ++i)
        if (&VerletList[i] == NearestVerlet) w.nearest = static_cast<int64_t>(i);
    w.nearestDist = NearestDist;
    return w;
}

// In place, so that constraints keep pointing at the same records.
inline void RestoreWorld(const WorldSnapshot& w) {
    size_t i = 0;
    for (Verlet& v : VerletList) v = w.particles[i++];
    NearestVerlet = w.nearest < 0 ? nullptr : &VerletList[static_cast<size_t>(w.nearest)];
    NearestDist = w.nearestDist;
}
