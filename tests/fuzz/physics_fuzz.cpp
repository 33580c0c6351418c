// A scene decoded from the bytes (segments, particles, constraints, the
// mouse), stepped frame by frame by the frame loop's own physics function.
// After every step each particle's numbers stay finite and CollisionReach covers
// twice every particle's Siz, and the grid contact step leaves exactly the
// bits the literal one does.

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "app/frame_loop.h"
#include "app/world_reset.h"
#include "physics/constraint.h"
#include "physics/contact.h"
#include "physics/polyseg.h"
#include "physics/verlet.h"
#include "physics/world_snapshot.h"
#include "platform/scripted/scripted_platform.h"
#include "tests/finite_world.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// Mostly values of the sandbox's own scale, now and then an edge of the
// float range: any finite float, never an infinity or a NaN.
class SceneBytes {
public:
    SceneBytes(const uint8_t* data, size_t size) : in_(data, size) {}

    // Of the sixteen selector values, 0 takes an edge, 1 a float from the whole range, and the
    // other fourteen a value within lo and hi. The bounds are therefore only the usual range: a
    // caller asking for 0.5 to 20 can still get a negative or a huge number.
    float Value(float lo, float hi) {
        switch (in_.ConsumeIntegralInRange<int>(0, 15)) {
            case 0: return Edge();
            case 1: {
                const float raw = in_.ConsumeFloatingPoint<float>();
                return std::isfinite(raw) ? raw : 0.0f;
            }
            default: return in_.ConsumeFloatingPointInRange<float>(lo, hi);
        }
    }
    int32_t Int(int32_t lo, int32_t hi) { return in_.ConsumeIntegralInRange<int32_t>(lo, hi); }
    bool Bool() { return in_.ConsumeBool(); }

private:
    float Edge() {
        static const float kEdges[] = {0.0f, -0.0f, std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::min(), 0.5f, 1.0f, 1e-30f, 1e30f,
                                       1073741824.0f, 2147483648.0f, std::numeric_limits<float>::max()};
        // The sign is drawn after the magnitude, so each edge comes both positive and negative.
        const float v = kEdges[in_.ConsumeIntegralInRange<size_t>(0, std::size(kEdges) - 1)];
        return in_.ConsumeBool() ? -v : v;
    }

    FuzzedDataProvider in_;
};

// Everything is drawn from `in`, so the same bytes build the same scene in both runs that are
// compared. A draw added in the middle shifts what the later ones read, and with it what an
// existing input means.
void BuildScene(SceneBytes& in, ScriptedPlatform& platform) {
    const int32_t segments = in.Int(0, 4);
    for (int32_t i = 0; i < segments; ++i) {
        Polyseg::Create(in.Value(-100, 900), in.Value(-800, 700), in.Value(-100, 900), in.Value(-800, 700),
                        in.Value(0, 0.5f));
    }
    const int32_t particles = in.Int(0, 40);
    for (int32_t i = 0; i < particles; ++i) {
        // Seven selector values of eight give 1; the eighth draws from -2 to 2, which brings in
        // zero and negative values too.
        const int32_t active = in.Int(0, 7) == 0 ? in.Int(-2, 2) : 1;
        Verlet::Create(in.Value(-100, 900), in.Value(-800, 700), in.Value(0, 40), in.Value(0.5f, 20), in.Int(0, 6),
                       active, in.Value(-30, 30), in.Value(-30, 30), in.Value(0, 0.5f));
    }
    // Constraints take addresses of elements of VerletList, so they come after the last particle.
    // With fewer than two particles there are none, which also keeps `last` from being used as -1.
    // Both ends are drawn independently: they can be the same particle, and a pair can repeat.
    const int32_t constraints = VerletList.size() < 2 ? 0 : in.Int(0, 40);
    const int32_t last = int32_t(VerletList.size()) - 1;
    for (int32_t i = 0; i < constraints; ++i) {
        Verlet& a = VerletList[size_t(in.Int(0, last))];
        Verlet& b = VerletList[size_t(in.Int(0, last))];
        Constraint::Create(&a, &b, in.Bool() ? -1.0f : in.Value(0, 60));
    }
    // Run steps four frames, so with fewer drawn here the last ones have no mouse event of their
    // own.
    const int32_t frames = in.Int(1, 4);
    for (int32_t f = 0; f < frames; ++f) {
        platform.MoveMouse(f, in.Int(-100, 900), in.Int(-100, 700));
        if (in.Bool()) platform.PressMouse(f); else platform.ReleaseMouse(f);
    }
}

const char* StepName(PhysicsStep step) {
    switch (step) {
        case PhysicsStep::FirstParticlePass: return "the first particle pass";
        case PhysicsStep::Drag: return "the drag";
        case PhysicsStep::FirstConstraintPass: return "the first constraint pass";
        case PhysicsStep::SecondParticlePass: return "the second particle pass";
        case PhysicsStep::SecondConstraintPass: return "the second constraint pass";
    }
    // Reached only by a value outside the enumerators listed. Leaving out a default lets the
    // compiler warn when a new step has no name here.
    return "a step";
}

// With Siz beyond 2^30 the int32 reach cannot cover the pair; it then
// stands at its largest value.
void CheckWorld(const char* after, int32_t frame) {
    const int64_t bad = FirstNonFiniteParticle();
    FUZZ_CHECK(bad < 0, "frame %d, after %s: %s", frame, after, DescribeParticle(bad).c_str());
    for (const Verlet& v : VerletList) {
        // Doubled as a double, because a float near its maximum would overflow to infinity. A Siz
        // of 20 gives 40 and asks for a reach of at least 40; a Siz of 2^30 gives 2147483648,
        // which fails the test below and asks for the int32 maximum.
        const double wide = double(v.Siz) * 2.0;
        if (wide + 1.0 < 2147483647.0) {
            FUZZ_CHECK(double(CollisionReach) >= wide, "reach %d below 2 x Siz %g", CollisionReach, double(v.Siz));
        } else {
            FUZZ_CHECK(CollisionReach == std::numeric_limits<int32_t>::max(), "reach %d for Siz %g", CollisionReach,
                       double(v.Siz));
        }
    }
}

std::vector<WorldSnapshot> Run(const uint8_t* data, size_t size, ContactMode mode) {
    // Both runs start from a reset world, so that a difference between them comes from the contact
    // mode and not from what an earlier run or input left behind.
    ResetWorld();
    ContactStep = mode;
    ScriptedPlatform platform;
    platform.SetRecording(false);
    UsePlatform(&platform);
    SceneBytes in(data, size);
    BuildScene(in, platform);
    // Checked before any physics, so that bad values made by creation itself are reported as such,
    // under frame -1.
    CheckWorld("creation", -1);
    std::vector<WorldSnapshot> passes;
    for (int32_t f = 0; f < 4; ++f) {
        RunFramePhysics([&passes, f](PhysicsStep step) {
            CheckWorld(StepName(step), f);
            // Only the particle passes are kept for the comparison; the drag and the constraint
            // passes are checked by CheckWorld alone, and a difference they cause shows at the
            // next particle pass.
            if (step == PhysicsStep::FirstParticlePass || step == PhysicsStep::SecondParticlePass)
                passes.push_back(SaveWorld());
        });
        platform.Flip(0);
    }
    ResetWorld();
    // The platform is a local of this function, so the global pointer to it is cleared before it
    // is destroyed.
    UsePlatform(nullptr);
    return passes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The fuzzer calls this function many times in one process, so the global mode is put back for
    // the next input.
    const ContactMode before = ContactStep;
    const std::vector<WorldSnapshot> fast = Run(data, size, ContactMode::Fast);
    const std::vector<WorldSnapshot> literal = Run(data, size, ContactMode::Literal);
    ContactStep = before;
    // Indexing `literal` by the positions of `fast` relies on both runs reporting the same passes
    // and holding the same number of particles.
    for (size_t pass = 0; pass < fast.size(); ++pass) {
        const WorldSnapshot& a = fast[pass];
        const WorldSnapshot& b = literal[pass];
        // memcmp compares bits where == compares values: 0.0 and -0.0 are equal to == but count as
        // a difference here.
        FUZZ_CHECK(a.nearest == b.nearest && std::memcmp(&a.nearestDist, &b.nearestDist, sizeof(float)) == 0,
                   "particle pass %zu: nearest %ld at %g with the grid, %ld at %g literally", pass, long(a.nearest),
                   double(a.nearestDist), long(b.nearest), double(b.nearestDist));
        for (size_t i = 0; i < a.particles.size(); ++i) {
            const Verlet& p = a.particles[i];
            const Verlet& q = b.particles[i];
            // Every byte of Verlet takes part, so a new field that may rightly differ between the
            // two modes would fail here. The message prints nine significant digits, enough to
            // tell any two floats apart.
            FUZZ_CHECK(std::memcmp(&p, &q, sizeof(Verlet)) == 0,
                       "particle pass %zu, particle %zu: (%.9g, %.9g) from (%.9g, %.9g) fricap %.9g with the grid, "
                       "(%.9g, %.9g) from (%.9g, %.9g) fricap %.9g literally",
                       pass, i, double(p.X), double(p.Y), double(p.OX), double(p.OY), double(p.fricap), double(q.X),
                       double(q.Y), double(q.OX), double(q.OY), double(q.fricap));
        }
    }
    return 0;
}
