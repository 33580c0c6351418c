#pragma once
// A replayed session saved between two frames and put back, so that a
// replay can go back to any frame it has passed, or on to one it kept: the
// world (its particles and the nearest particle, physics/world_snapshot.h),
// how many constraints and sprites there are, the counters and the
// collision reach, the overlay's clock and rates, and the scripted
// platform's place in its script (input, clock, random generator, frames,
// drawing state). From a snapshot the frames after it run exactly as they
// ran the first time.
//
// Constraints and sprites never change once made and are never removed, so
// the registries at any frame hold the first records of the registries at
// any later one: a snapshot holds only how many there were, and the records
// themselves are kept once, by registry index, by the SessionRewind that
// took it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "physics/world_snapshot.h"
#include "platform/scripted/scripted_platform.h"
#include "render/physics_image.h"

struct SessionSnapshot {
    int32_t frame = 0;  // the frame that runs next
    WorldSnapshot world;
    size_t constraints = 0;
    size_t sprites = 0;
    int32_t verletCount = 0;
    int32_t constraintCount = 0;
    int32_t collisionReach = 0;
    int32_t boxCounter = 0;
    int32_t lastFrameTime = 0;
    int32_t slowestFrame = 0;
    int32_t fastestFrame = 0;
    ScriptedPlatform::Position script;

    // What it holds in memory, near enough to budget by.
    size_t Bytes() const;
    // The same for a snapshot of a world of `particles` particles.
    static size_t BytesFor(size_t particles);
};

class SessionRewind {
public:
    // Keeps `script`'s points as they are reached; before the session starts.
    explicit SessionRewind(ScriptedPlatform& script);

    // The session as it stands between two frames.
    SessionSnapshot Save();
    // Back, or on, to a snapshot this rewind saved: registries cut back or
    // grown to what they were, every particle and global as it was.
    void Restore(const SessionSnapshot& snapshot);

    // The constraints and sprites kept, in bytes.
    size_t Bytes() const;
    // What they take for `boxes` boxes.
    static size_t BytesFor(size_t boxes);

private:
    struct MadeConstraint {
        int32_t v1, v2;  // particle indices
        float Length, Elasticity;
    };
    struct MadeSprite {
        int32_t c;  // constraint index
        PhysicsImage sprite;
    };
    // Takes in the records made since the last look.
    void TakeNew();

    ScriptedPlatform& script_;
    std::vector<MadeConstraint> constraints_;
    std::vector<MadeSprite> sprites_;
};
