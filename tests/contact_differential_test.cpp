// The grid-accelerated contact step against the literal one: every particle
// pass of a scene runs both ways from the same state, and the two worlds must
// agree to the bit before the scene goes on. The constraint pass, which works
// out each constraint's mass shares once per pass, is held the same way to
// sweeps of RelaxConstraint, one constraint at a time. Small scenes aim at the cases
// where a grid could go wrong; long random sessions jam hundreds of boxes.
// TUMBLE_DIFFERENTIAL_SCALE multiplies the length of the long sessions.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "app/spawner.h"
#include "physics/constraint.h"
#include "physics/contact.h"
#include "physics/polyseg.h"
#include "physics/verlet.h"
#include "physics/world_snapshot.h"
#include "tests/physics_fixture.h"
#include "tests/relax_constraint.h"
#include "tests/test_random.h"

namespace {

constexpr float kBox = 64.0f / 3.0f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kHuge = std::numeric_limits<float>::max();

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
uint32_t Bits(int32_t i) { return static_cast<uint32_t>(i); }

// The first field that differs, bit for bit, or "" when the worlds agree.
std::string FirstDifference(const WorldSnapshot& literal, const WorldSnapshot& fast) {
    std::ostringstream why;
    if (literal.nearest != fast.nearest) why << "NearestVerlet " << literal.nearest << " vs " << fast.nearest;
    if (Bits(literal.nearestDist) != Bits(fast.nearestDist))
        why << "NearestDist " << literal.nearestDist << " vs " << fast.nearestDist;
    if (!why.str().empty()) return why.str();
    for (size_t i = 0; i < literal.particles.size(); ++i) {
        const Verlet& a = literal.particles[i];
        const Verlet& b = fast.particles[i];
        const struct {
            const char* name;
            uint32_t a, b;
        } fields[] = {
            {"X", Bits(a.X), Bits(b.X)},          {"Y", Bits(a.Y), Bits(b.Y)},
            {"OX", Bits(a.OX), Bits(b.OX)},       {"OY", Bits(a.OY), Bits(b.OY)},
            {"VX", Bits(a.VX), Bits(b.VX)},       {"VY", Bits(a.VY), Bits(b.VY)},
            {"fricap", Bits(a.fricap), Bits(b.fricap)}, {"Collided", Bits(a.Collided), Bits(b.Collided)},
            {"done", Bits(a.done), Bits(b.done)}, {"Siz", Bits(a.Siz), Bits(b.Siz)},
        };
        for (const auto& f : fields) {
            if (f.a != f.b) {
                why << "particle " << i << " " << f.name << ": literal " << std::bit_cast<float>(f.a) << " (0x"
                    << std::hex << f.a << "), fast " << std::bit_cast<float>(f.b) << " (0x" << f.b << ")";
                return why.str();
            }
        }
    }
    return "";
}

class ContactDifferential : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        platform.SetRecording(false);
    }
    void TearDown() override {
        ContactStep = ContactMode::Fast;
        PhysicsTest::TearDown();
    }

    // The physics of one frame, through the frame loop's own function. After
    // each pass the same pass runs again from the state before it, the other
    // way, and the two must agree; the scene goes on from the program's result.
    void Frame() {
        platform.Flip(0);
        before = SaveWorld();
        RunFramePhysics([this](PhysicsStep step) {
            switch (step) {
                case PhysicsStep::FirstParticlePass:
                case PhysicsStep::SecondParticlePass: CheckParticlePass(); break;
                case PhysicsStep::FirstConstraintPass:
                case PhysicsStep::SecondConstraintPass: CheckConstraintPass(); break;
                case PhysicsStep::Drag: break;
            }
            before = SaveWorld();
        });
    }

    // The program's particle pass takes the fast contact step; the literal
    // one must leave the same bits.
    void CheckParticlePass() {
        ++passes;
        const WorldSnapshot fast = SaveWorld();
        RestoreWorld(before);
        ContactStep = ContactMode::Literal;
        UpdateVerlets();
        ContactStep = ContactMode::Fast;
        const std::string why = FirstDifference(SaveWorld(), fast);
        RestoreWorld(fast);
        if (!why.empty() && failures++ == 0) ADD_FAILURE() << scene << ", pass " << passes << ": " << why;
    }

    // The program's constraint pass works out the mass shares once; sweeps
    // constraint by constraint must leave the same bits.
    void CheckConstraintPass() {
        ++passes;
        const WorldSnapshot pass = SaveWorld();
        RestoreWorld(before);
        for (int32_t i = 1; i <= ConstraintIterations; ++i) {
            for (Constraint& c : ConstraintList) RelaxConstraint(c, FullStrengthSweep(i));
        }
        const std::string why = FirstDifference(SaveWorld(), pass);
        RestoreWorld(pass);
        if (!why.empty() && failures++ == 0) ADD_FAILURE() << scene << ", constraint pass " << passes << ": " << why;
    }

    void Frames(int n) {
        for (int f = 0; f < n && failures == 0; ++f) Frame();
    }

    static void Triangle() {
        Polyseg::Create(100.0f, 500.0f, 400.0f, 400.0f, 0.2f);
        Polyseg::Create(700.0f, 500.0f, 400.0f, 400.0f, 0.0f);
        Polyseg::Create(100.0f, 500.0f, 700.0f, 500.0f, 0.0f);
    }

    std::string scene;
    int passes = 0;
    int failures = 0;
    WorldSnapshot before;  // the world as the pass to be checked found it
};

struct SmallScene {
    const char* name;
    std::function<void()> build;
    int frames;
};

// Pairs of particles of other IDs that overlap now: how jammed a world is.
int Overlaps() {
    int n = 0;
    for (const Verlet& a : VerletList) {
        for (const Verlet& b : VerletList) {
            const double d = std::hypot(double(a.X) - b.X, double(a.Y) - b.Y);
            if (&a < &b && a.ID != b.ID && d < double(a.Siz) + b.Siz) ++n;
        }
    }
    return n;
}

TEST_F(ContactDifferential, SmallScenesAgreeAfterEveryPass) {
    const SmallScene scenes[] = {
        {"two particles at the very same point",
         [] {
             Verlet::Create(300, 200, 10, 1, 1, 1, 0, 0, 0);
             Verlet::Create(300, 200, 10, 2, 2, 1, 0, 0, 0);
         },
         5},
        {"equal sizes clamped into one corner meet at one point",
         [] {
             for (int i = 0; i < 6; ++i) Verlet::Create(805, 605, 10, 1 + i, 10 + i, 1, 0, 0, 0);
             for (int i = 0; i < 6; ++i) Verlet::Create(-5, -705, 10, 1 + i, 20 + i, 1, 0, 0, 0);
         },
         20},
        {"an active particle on a fixed one, with friction both ways",
         [] {
             Verlet::Create(400, 300, 10, 1, 0, 0, 0, 0, 0.125f);
             Verlet::Create(400, 300, 10, 1, 1, 1, 0, 0, 0.25f);
             Verlet::Create(405, 302, 10, 1, 2, 1, 0, 0, 0.25f);
         },
         10},
        {"particles far beyond the world bounds, fixed and active",
         [] {
             Verlet::Create(-5000, 300, 20, 1, 0, 0, 0, 0, 0);
             Verlet::Create(1e6f, -1e7f, 20, 1, 0, 0, 0, 0, 0);
             Verlet::Create(-kHuge, kHuge, 20, 1, 0, 0, 0, 0, 0);
             Verlet::Create(1e6f, -1e7f, 20, 1, 1, 1, 0, 0, 0);
             Verlet::Create(-kHuge, kHuge, 20, 1, 2, 1, 0, 0, 0);
             Verlet::Create(-5000, 300, 20, 1, 3, 1, 0, 0, 0);
             for (int i = 0; i < 8; ++i) Verlet::Create(790, 590, 20, 1, 4 + i, 1, 30, 30, 0);
         },
         20},
        {"positions that are not numbers or infinite never touch anything",
         [] {
             Verlet::Create(kNaN, 300, 20, 1, 0, 0, 0, 0, 0);
             Verlet::Create(300, kNaN, 20, 1, 0, 0, 0, 0, 0);
             Verlet::Create(kInf, 300, 20, 1, 0, 0, 0, 0, 0);
             Verlet::Create(-kInf, -kInf, 20, 1, 0, 0, 0, 0, 0);
             for (int i = 0; i < 6; ++i) Verlet::Create(300 + 3 * i, 300, 20, 1, 1 + i, 1, 0, 0, 0);
         },
         10},
        {"a fast particle pushed across many cells within one contact step",
         [] {
             for (int i = 0; i < 40; ++i) Verlet::Create(100 + 15 * i, 300, 20, 1, 1 + i, 1, 0, 0, 0);
             Verlet::Create(90, 300, 20, 1, 100, 1, -40, 0, 0);
         },
         10},
        {"a push carries P into cells whose particles share a four and a queue word with its partner",
         [] {
             // Particle 1 pushes 0 about 39 to the left, where 2, 3, 5 and 9
             // wait in cells the step has not taken in yet; bodies of three
             // straddle the fours, and the registry ends inside one.
             Verlet::Create(300, 300, 20, 1, 1, 1, 0, 0, 0);
             Verlet::Create(301, 300, 20, 1, 2, 1, 0, 0, 0);
             for (int i = 2; i < 11; ++i) {
                 const bool waiting = i == 2 || i == 3 || i == 5 || i == 9;
                 Verlet::Create(waiting ? 235.0f + i : 500.0f + 50 * i, 300, 20, 1, 3 + i / 3, 1, 0, 0, 0);
             }
         },
         5},
        {"particles of one ID never push each other, however close",
         [] {
             for (int i = 0; i < 10; ++i) Verlet::Create(400 + i, 300, 20, 1, 7, 1, 0, 0, 0);
             Verlet::Create(405, 310, 20, 1, 8, 1, 0, 0, 0);
         },
         10},
        {"a reach of 0: discs of size 0 never touch",
         [] {
             for (int i = 0; i < 5; ++i) Verlet::Create(400, 300, 0, 1, 1 + i, 1, 0, 0, 0);
         },
         5},
        {"discs wider than the largest reach, decided pair by pair",
         [] {
             Verlet::Create(400, 300, 1.5e9f, 1, 1, 0, 0, 0, 0);
             for (int i = 0; i < 8; ++i) Verlet::Create(300 + 7 * i, 200, 10, 1, 2 + i, 1, 0, 0, 0);
         },
         5},
        {"sizes that are not numbers or below 0 beside ones that touch",
         [] {
             Verlet::Create(300, 300, kNaN, 1, 1, 1, 0, 0, 0);
             Verlet::Create(304, 300, -10, 1, 2, 1, 0, 0, 0);
             for (int i = 0; i < 6; ++i) Verlet::Create(296 + 3 * i, 302, 10, 1, 3 + i, 1, 0, 0, 0);
         },
         10},
        {"a reach far beyond the world",
         [] {
             Verlet::Create(400, 300, 3e7f, 1, 1, 1, 0, 0, 0);
             for (int i = 0; i < 8; ++i) Verlet::Create(50 + 90 * i, -600 + 150 * i, 5, 1, 2 + i, 1, 0, 0, 0);
         },
         5},
    };
    for (const SmallScene& s : scenes) {
        ResetWorld();
        scene = s.name;
        failures = 0;
        passes = 0;
        s.build();
        Frames(s.frames);
    }
}

TEST_F(ContactDifferential, CollisionReachGrowingBetweenPassesRefitsTheGrid) {
    scene = "reach grows";
    Triangle();
    for (int i = 0; i < 30; ++i) SpawnBody(100.0f + 20.0f * i, 300.0f, 2.0f, 3 + i);
    Frames(20);
    // Wider than any cell so far: a grid kept at the old size would miss pairs.
    for (int i = 0; i < 10; ++i) Verlet::Create(150.0f + 60.0f * i, 350.0f, 45.0f, 3.0f, 100 + i, 1, 0, 0, 0);
    ASSERT_EQ(CollisionReach, 91);
    Frames(30);
    EXPECT_EQ(failures, 0);
}

// Sessions as the sandbox has them, and worse: boxes dropped all the time,
// boxes thrown into the corners and onto the slopes, drags, loose particles
// on top of others, and every box spawned, so the heap stays packed.
class Session : public TestRandom {
public:
    using TestRandom::TestRandom;

    // One frame's input: maybe a box, maybe a twin, maybe the mouse.
    void Script(ScriptedPlatform& platform) {
        const uint32_t roll = Below(16);
        if (roll < 10) {
            // Drops over the triangle, into the corners or straight onto a slope.
            const float corner = Below(2) == 0 ? 2.0f : 776.0f;
            const float x = roll < 5 ? Uniform(100, 700) : roll < 8 ? corner : Uniform(150, 350);
            const float y = roll < 5 ? -100.0f : roll < 8 ? Uniform(-700, 560) : 380.0f;
            SpawnBody(x, y, Uniform(1, 20), ++id_);
        } else if (roll == 10 && !VerletList.empty()) {
            // A loose particle on top of another, with friction.
            const Verlet& twin = VerletList[Below(static_cast<uint32_t>(VerletList.size()))];
            Verlet::Create(twin.X, twin.Y, Uniform(2, 21), Uniform(1, 20), ++id_, 1, 0, 0, Uniform(0, 0.3));
        }
        const int32_t next = platform.Frame() + 1;
        if (Below(40) == 0) platform.PressMouse(next);
        if (Below(30) == 0) platform.ReleaseMouse(next);
        if (Below(4) == 0) platform.MoveMouse(next, int32_t(Below(800)), int32_t(Below(600)));
    }

private:
    int32_t id_ = 2;
};

int Scale() {
    const char* s = std::getenv("TUMBLE_DIFFERENTIAL_SCALE");
    const int v = s == nullptr ? 1 : std::atoi(s);
    return v < 1 ? 1 : v;
}

TEST_F(ContactDifferential, LongJammedSessionsAgreeAfterEveryPass) {
    for (uint32_t seed = 1; seed <= 2; ++seed) {
        ResetWorld();
        scene = "session " + std::to_string(seed);
        failures = 0;
        passes = 0;
        Triangle();
        Session session(seed);
        const int frames = 320 * Scale();
        for (int f = 0; f < frames && failures == 0; ++f) {
            session.Script(platform);
            Frame();
        }
        // The heap must have jammed for the comparison to mean much.
        EXPECT_GT(VerletCount, 800);
        EXPECT_GT(Overlaps(), 400) << scene;
    }
}

}  // namespace
