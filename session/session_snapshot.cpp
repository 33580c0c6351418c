/*
 * Saves a replayed session between frames and puts it back, copying what changes in place and
 * rebuilding what only grows. Save and Restore both begin with TakeNew, which copies new
 * constraints and sprites into the rewind's own lists with their pointers turned into registry
 * indices. Restore follows the direction of the pointers: particles first, then the constraints
 * that point at them, then the sprites that point at constraints.
 */
#include "session/session_snapshot.h"

#include <algorithm>
#include <deque>

#include "app/frame_loop.h"
#include "app/overlay.h"
#include "physics/constraint.h"
#include "physics/verlet.h"
#include "session/registry_index.h"

namespace {

// A map node of the input's or the clock's own, beside its key and value.
constexpr size_t kNodeBytes = 48;

template <typename T>
void Resize(std::deque<T>& list, size_t n) {
    // At the end only, so that every record kept stays where it was and
    // what points at it still does.
    while (list.size() > n) list.pop_back();
    while (list.size() < n) list.emplace_back();
}

}  // namespace

size_t SessionSnapshot::Bytes() const {
    const ScriptedPlatform::Position& s = script;
    const size_t nodes = s.input.pendingHits.size() + s.input.held.size() + s.clock.afterWait.size();
    return sizeof(*this) + world.particles.capacity() * sizeof(Verlet) + nodes * kNodeBytes;
}

size_t SessionSnapshot::BytesFor(size_t particles) { return sizeof(SessionSnapshot) + particles * sizeof(Verlet); }

SessionRewind::SessionRewind(ScriptedPlatform& script) : script_(script) { script_.KeepScript(); }

void SessionRewind::TakeNew() {
    // After Restore has cut the registry back, the kept list is the longer one and nothing is
    // taken until the registry outgrows it. With 12 kept and 18 in the registry, records 12 to 17
    // are copied; with 18 kept and 6 in the registry, none.
    if (constraints_.size() < ConstraintList.size()) {
        RegistryIndex<Verlet> particles(VerletList);
        for (size_t i = constraints_.size(); i < ConstraintList.size(); ++i) {
            const Constraint& c = ConstraintList[i];
            // Indices, not addresses: a record cut off and made again later may stand elsewhere in
            // memory.
            constraints_.push_back({particles.Of(c.v1), particles.Of(c.v2), c.Length, c.Elasticity});
        }
    }
    if (sprites_.size() < PhysicsImageList.size()) {
        RegistryIndex<Constraint> constraints(ConstraintList);
        for (size_t i = sprites_.size(); i < PhysicsImageList.size(); ++i) {
            const PhysicsImage& s = PhysicsImageList[i];
            sprites_.push_back({constraints.Of(s.c), s});
        }
    }
}

SessionSnapshot SessionRewind::Save() {
    TakeNew();
    SessionSnapshot s;
    s.frame = script_.Frame();
    s.world = SaveWorld();
    s.constraints = ConstraintList.size();
    s.sprites = PhysicsImageList.size();
    s.verletCount = VerletCount;
    s.constraintCount = ConstraintCount;
    s.collisionReach = CollisionReach;
    s.boxCounter = BoxCounter;
    s.lastFrameTime = LastFrameTime;
    s.slowestFrame = SlowestFrame;
    s.fastestFrame = FastestFrame;
    s.script = script_.Save();
    return s;
}

void SessionRewind::Restore(const SessionSnapshot& s) {
    // Records made since the last save would be lost by cutting back.
    TakeNew();
    Resize(VerletList, s.world.particles.size());
    RestoreWorld(s.world);
    // A reference kept as -1 (to no record of the registry) stays none.
    const auto particle = [](int32_t i) { return i < 0 ? nullptr : &VerletList[static_cast<size_t>(i)]; };
    // From 6 constraints to a snapshot of 12, the first 6 stay and 6 to 11 are rebuilt; from 18 to
    // 12 the last 6 go and the loop does not run. The kept list reaches far enough because Save
    // takes in new records before it counts them.
    const size_t keptConstraints = std::min(ConstraintList.size(), s.constraints);
    Resize(ConstraintList, keptConstraints);
    for (size_t i = keptConstraints; i < s.constraints; ++i) {
        const MadeConstraint& m = constraints_[i];
        Constraint& c = ConstraintList.emplace_back();
        c.v1 = particle(m.v1);
        c.v2 = particle(m.v2);
        c.Length = m.Length;
        c.Elasticity = m.Elasticity;
    }
    const size_t keptSprites = std::min(PhysicsImageList.size(), s.sprites);
    Resize(PhysicsImageList, keptSprites);
    for (size_t i = keptSprites; i < s.sprites; ++i) {
        const MadeSprite& m = sprites_[i];
        PhysicsImage& sprite = PhysicsImageList.emplace_back(m.sprite);
        // The copied sprite still holds the address its constraint had when it was taken in, which
        // may be gone by now, so the pointer is set anew from the index.
        sprite.c = m.c < 0 ? nullptr : &ConstraintList[static_cast<size_t>(m.c)];
    }
    VerletCount = s.verletCount;
    ConstraintCount = s.constraintCount;
    CollisionReach = s.collisionReach;
    BoxCounter = s.boxCounter;
    LastFrameTime = s.lastFrameTime;
    SlowestFrame = s.slowestFrame;
    FastestFrame = s.fastestFrame;
    script_.ReturnTo(s.script);
}

size_t SessionRewind::BytesFor(size_t boxes) {
    // A box is six constraints and one sprite.
    return boxes * (6 * sizeof(MadeConstraint) + sizeof(MadeSprite));
}

size_t SessionRewind::Bytes() const {
    return constraints_.capacity() * sizeof(MadeConstraint) + sprites_.capacity() * sizeof(MadeSprite);
}
