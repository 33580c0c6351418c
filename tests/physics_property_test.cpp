// Random scenes, stepped for many frames: positions stay finite whatever the
// scene, and the same scene always gives the same bits. Random single steps
// round exactly where their values are held as floats.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/frame_loop.h"
#include "physics/constraint.h"
#include "physics/contact.h"
#include "physics/polyseg.h"
#include "physics/verlet.h"
#include "tests/finite_world.h"
#include "tests/physics_fixture.h"
#include "tests/relax_constraint.h"
#include "tests/test_random.h"

namespace {

// Builds random worlds and steps them. All the choices come from the seeded generator, so a new
// Scene with the same seed, on a reset world, repeats the same scene and mouse path. Adding,
// removing or reordering a draw changes every value after it.
class Scene : public TestRandom {
public:
    using TestRandom::TestRandom;

    // Any finite float magnitude from 1e-40 to 1e38, either sign, or zero.
    float Wild() {
        if (Below(8) == 0) return 0.0f;
        // The exponent is what is uniform, so tiny and huge values are equally likely. The low end
        // reaches subnormal floats, and 1e38 stays below the float limit of about 3.4e38.
        const float v = static_cast<float>(std::pow(10.0, Uniform(-40.0, 38.0)));
        return Below(2) == 0 ? v : -v;
    }

    // The sandbox's own kind of world: the triangle, boxes, loose particles of
    // every size, some fixed, some at the very same point as another.
    void BuildOrdinary() {
        Polyseg::Create(100.0f, 500.0f, 400.0f, 400.0f, 0.2f);
        Polyseg::Create(700.0f, 500.0f, 400.0f, 400.0f, 0.0f);
        Polyseg::Create(100.0f, 500.0f, 700.0f, 500.0f, 0.0f);
        const float s = 64.0f / 3.0f;
        int32_t id = 3;
        for (int box = 0; box < 12; ++box, ++id) {
            const float x = Uniform(-50, 850), y = Uniform(-800, 650), mass = Uniform(1, 20);
            Verlet* p[4] = {
                Verlet::Create(x, y, s, mass, id, 1, 0, 0, 0), Verlet::Create(x + s, y, s, mass, id, 1, 0, 0, 0),
                Verlet::Create(x + s, y + s, s, mass, id, 1, 0, 0, 0), Verlet::Create(x, y + s, s, mass, id, 1, 0, 0, 0)};
            // Joins each pair of corners once, 3 + 2 + 1 = 6 constraints: four sides and two
            // diagonals.
            for (int i = 0; i < 4; ++i)
                for (int j = i + 1; j < 4; ++j) Constraint::Create(p[i], p[j], -1.0f);
        }
        for (int i = 0; i < 70; ++i, ++id) {
            const bool copy = Below(4) == 0 && !VerletList.empty();
            // The 12 boxes have already added 48 particles, so the range is never empty. The
            // reference is last read before Create adds to the same list.
            const Verlet& twin = VerletList[Below(uint32_t(VerletList.size()))];
            const float x = copy ? twin.X : Uniform(-50, 850);
            const float y = copy ? twin.Y : Uniform(-800, 650);
            const int32_t active = Below(6) == 0 ? 0 : 1;
            // The random 0 to 2 on top of the counter lets separate particles share an id: counter
            // 20 with a draw of 2 and counter 22 with a draw of 0 both give 22.
            Verlet::Create(x, y, Uniform(0, 30), Uniform(0.5, 20), int32_t(Below(3)) + id, active, Uniform(-30, 30),
                           Uniform(-30, 30), Uniform(0, 0.5));
        }
        // Equal sizes clamped into one corner meet at the same point.
        for (int i = 0; i < 3; ++i) Verlet::Create(805, 605, 10, 2, 900 + i, 1, 0, 0, 0);
    }

    // Finite but extreme values in every argument, including sizes beyond
    // any reach, masses that are zero, negative or cancel, and segments
    // whose slope overflows a float.
    void BuildExtreme() {
        for (int i = 0; i < 4; ++i) Polyseg::Create(Wild(), Wild(), Wild(), Wild(), Wild());
        // The slope here is 300 / 1e-40, about 3e42 and beyond a float; the next segment is
        // exactly vertical, with no width to divide by.
        Polyseg::Create(0.0f, 0.0f, 1e-40f, 300.0f, 0.1f);
        Polyseg::Create(3e6f, -500.0f, 3e6f, 500.0f, 0.1f);
        for (int i = 0; i < 40; ++i) {
            Verlet::Create(Wild(), Wild(), std::fabs(Wild()), Wild(), int32_t(Below(5)), Below(4) == 0 ? 0 : 1, Wild(),
                           Wild(), Wild());
        }
        for (int i = 0; i < 30; ++i) {
            // Both ends are drawn independently, so a constraint may tie a particle to itself.
            Verlet& a = VerletList[Below(uint32_t(VerletList.size()))];
            Verlet& b = VerletList[Below(uint32_t(VerletList.size()))];
            Constraint::Create(&a, &b, Below(2) == 0 ? -1.0f : std::fabs(Wild()));
        }
        // Masses of 1 and -1 add up to zero, the divisor when a constraint shares out its
        // correction.
        Verlet* a = Verlet::Create(10, 10, 5, 1.0f, 1, 1, 0, 0, 0);
        Verlet* b = Verlet::Create(30, 10, 5, -1.0f, 2, 1, 0, 0, 0);
        Constraint::Create(a, b, 5.0f);
    }

    // The physics of one frame, with the mouse somewhere new.
    void StepFrame(ScriptedPlatform& platform) {
        // The move is scheduled for the coming frame, so the Flip has to follow it and come before
        // the physics, which then sees the new position.
        platform.MoveMouse(platform.Frame() + 1, int32_t(Below(800)), int32_t(Below(600)));
        platform.Flip(0);
        RunFramePhysics();
    }
};

// Flattens the state to plain floats in a fixed order, so that two runs can be compared byte by
// byte.
std::vector<float> Snapshot() {
    std::vector<float> out;
    for (const Verlet& v : VerletList) out.insert(out.end(), {v.X, v.Y, v.OX, v.OY, v.VX, v.VY, v.fricap});
    out.push_back(NearestDist);
    return out;
}

using PhysicsProperty = PhysicsTest;

TEST_F(PhysicsProperty, OrdinaryScenesStayFiniteAndReplayBitForBit) {
    platform.SetRecording(false);
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        std::vector<float> runs[2];
        for (std::vector<float>& run : runs) {
            // Both runs of a seed must start from an empty world, or the second would carry on
            // from the first.
            ResetWorld();
            Scene scene(seed);
            scene.BuildOrdinary();
            for (int frame = 0; frame < 150; ++frame) {
                scene.StepFrame(platform);
                const int64_t bad = FirstNonFiniteParticle();
                // Checked after each frame, so that a failure names the first frame that went
                // wrong and not the end of the run.
                ASSERT_EQ(bad, -1) << "seed " << seed << ", frame " << frame;
            }
            ASSERT_NE(NearestVerlet, nullptr);
            EXPECT_TRUE(std::isfinite(NearestDist));
            run = Snapshot();
        }
        // Equal sizes are needed before the byte comparison, which takes its length from the first
        // run alone. Comparing bytes is stricter than ==, which takes 0.0 and -0.0 as equal.
        ASSERT_EQ(runs[0].size(), runs[1].size());
        EXPECT_EQ(std::memcmp(runs[0].data(), runs[1].data(), runs[0].size() * sizeof(float)), 0) << "seed " << seed;
    }
}

TEST_F(PhysicsProperty, ExtremeFiniteScenesNeverProduceNaNOrInfinity) {
    platform.SetRecording(false);
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        ResetWorld();
        Scene scene(seed);
        scene.BuildExtreme();
        // Rules out a bad starting value, so that a later failure can be put down to the stepping.
        ASSERT_EQ(FirstNonFiniteParticle(), -1) << "seed " << seed << " at creation";
        for (int frame = 0; frame < 40; ++frame) {
            scene.StepFrame(platform);
            const int64_t bad = FirstNonFiniteParticle();
            ASSERT_EQ(bad, -1) << "seed " << seed << ", frame " << frame;
        }
    }
}

// A value the arithmetic holds as a float, or the same kept in double, to
// show that the cases below tell the two apart.
double Held(double v, bool asFloat) { return asFloat ? double(static_cast<float>(v)) : v; }

// The expected positions of two particles. Four floats leave no padding, so memcmp compares only
// values.
struct Pair {
    float px, py, qx, qy;
};

TEST_F(PhysicsProperty, ContactRoundsTheOffsetToFloat) {
    Scene scene(11);
    int sensitive = 0;
    for (int i = 0; i < 200; ++i) {
        ResetWorld();
        const float sp = scene.Uniform(1, 30), sq = scene.Uniform(1, 30);
        const float px = scene.Uniform(-40, 40), py = scene.Uniform(-40, 40);
        // Up to 0.7 of the summed sizes on each axis puts the centres at most 0.7 * sqrt(2) = 0.99
        // of that sum apart, so the two practically always overlap.
        const float qx = px + scene.Uniform(-0.7, 0.7) * (sp + sq), qy = py + scene.Uniform(-0.7, 0.7) * (sp + sq);
        Verlet& p = *Verlet::Create(px, py, sp, 1, 1, 1, 0, 0, 0);
        Verlet& q = *Verlet::Create(qx, qy, sq, 1, 2, 1, 0, 0, 0);
        ResolveContactsLiteral(p);
        Pair want[2];
        // Pass 0 rounds the differences to float and is what the code must match; pass 1 keeps
        // them in double and serves only to count the cases where the rounding shows.
        for (int f = 0; f < 2; ++f) {
            const double dx = Held(double(px) - qx, f == 0), dy = Held(double(py) - qy, f == 0);
            const double d = std::sqrt(dx * dx + dy * dy);
            // Negative for an overlap, and each particle moves by all of it. With sizes 5 and 5
            // and centres at 6 and 0, s is -4 and they end at 10 and -4.
            const double s = d - (double(sp) + sq);
            const double cx = s * (dx / d), cy = s * (dy / d);
            want[f] = {float(px - cx), float(py - cy), float(qx + cx), float(qy + cy)};
        }
        EXPECT_EQ(p.X, want[0].px) << "case " << i;
        EXPECT_EQ(p.Y, want[0].py) << "case " << i;
        EXPECT_EQ(q.X, want[0].qx) << "case " << i;
        EXPECT_EQ(q.Y, want[0].qy) << "case " << i;
        sensitive += std::memcmp(&want[0], &want[1], sizeof(Pair)) != 0 ? 1 : 0;
    }
    // If no case told the two roundings apart, the equalities above would pass with either, so at
    // least one must.
    EXPECT_GT(sensitive, 0);
}

TEST_F(PhysicsProperty, MouseTrackingRoundsTheDifferencesToFloat) {
    Scene scene(12);
    int sensitive = 0;
    for (int i = 0; i < 200; ++i) {
        ResetWorld();
        platform.MoveMouse(platform.Frame() + 1, int32_t(scene.Below(800)), int32_t(scene.Below(600)));
        platform.Flip(0);
        Verlet& p = Particle(scene.Uniform(50, 750), scene.Uniform(-600, 450), 0.0f);
        UpdateVerlets();
        float want[2];
        for (int f = 0; f < 2; ++f) {
            // Uses the particle's position after UpdateVerlets, so movement during the update is
            // already included. It is the only particle in the world, which makes its distance the
            // nearest one.
            const double dx = Held(double(p.X) - platform.MouseXNow(), f == 0);
            const double dy = Held(double(p.Y) - platform.MouseYNow(), f == 0);
            want[f] = static_cast<float>(std::sqrt(dx * dx + dy * dy));
        }
        EXPECT_EQ(NearestDist, want[0]) << "case " << i;
        sensitive += want[0] != want[1] ? 1 : 0;
    }
    EXPECT_GT(sensitive, 0);
}

TEST_F(PhysicsProperty, ConstraintsRoundSharesAndOffsetsToFloat) {
    Scene scene(13);
    int sensitive = 0;
    for (int i = 0; i < 200; ++i) {
        ResetWorld();
        const float ax = scene.Uniform(0, 800), ay = scene.Uniform(0, 600);
        const float bx = ax + scene.Uniform(-40, 40), by = ay + scene.Uniform(-40, 40);
        const float m1 = scene.Uniform(1, 20), m2 = scene.Uniform(1, 20), length = scene.Uniform(0, 60);
        const bool full = scene.Below(2) == 0;
        Verlet& a = *Verlet::Create(ax, ay, 5, m1, 1, 1, 0, 0, 0);
        Verlet& b = *Verlet::Create(bx, by, 5, m2, 1, 1, 0, 0, 0);
        RelaxConstraint(*Constraint::Create(&a, &b, length), full);
        Pair want[2];
        for (int f = 0; f < 2; ++f) {
            // Each end moves by the other's share of the mass, so the lighter one moves further.
            const double share1 = Held(double(m1) / (double(m1) + m2), f == 0);
            const double share2 = Held(double(m2) / (double(m1) + m2), f == 0);
            const double dx = Held(double(ax) - bx, f == 0), dy = Held(double(ay) - by, f == 0);
            const double dist = std::sqrt(dx * dx + dy * dy);
            // With ends at 0 and 10, length 6 and masses 1 and 3, the ratio is 0.4; a full step
            // moves them to 3 and 9, exactly 6 apart. Otherwise each moves a fifth as far, to 0.6
            // and 9.8.
            const double ratio = (dist - length) / dist, scale = full ? 1.0 : 5.0;
            want[f] = {float(ax - ratio * dx * share2 / scale), float(ay - ratio * dy * share2 / scale),
                       float(bx + ratio * dx * share1 / scale), float(by + ratio * dy * share1 / scale)};
        }
        EXPECT_EQ(a.X, want[0].px) << "case " << i;
        EXPECT_EQ(a.Y, want[0].py) << "case " << i;
        EXPECT_EQ(b.X, want[0].qx) << "case " << i;
        EXPECT_EQ(b.Y, want[0].qy) << "case " << i;
        // Counts the cases in which holding shares and offsets as floats changes the result by at
        // least one bit.
        sensitive += std::memcmp(&want[0], &want[1], sizeof(Pair)) != 0 ? 1 : 0;
    }
    EXPECT_GT(sensitive, 0);
}

}  // namespace
