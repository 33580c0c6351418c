/*
 * Checks the particle records, their creation, the pass that steps them and the contact push
 * between two of them. A step takes its velocity from the current minus the old position, scales
 * it by damping and friction, adds gravity, then applies bounds and segments, and finally compares
 * the result with the mouse. Particles are stepped in creation order, and a push or friction from
 * an earlier one is already felt by a later one in the same pass. Results are compared exactly, so
 * expected values repeat the pass's double arithmetic and its rounding to float.
 */
#include "physics/verlet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "physics/contact.h"
#include "physics/polyseg.h"
#include "tests/physics_fixture.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// y after one unhindered step from rest: gravity, rounded as the pass stores it.
float Fallen(float y) { return static_cast<float>(double(y) + double(GravityY)); }

using VerletCreate = PhysicsTest;
using ParticlePass = PhysicsTest;
using ParticleContact = PhysicsTest;

// A bare record has fricap 0, which would cancel all velocity in a step; Verlet::Create sets it to
// 1 instead.
TEST(VerletRecord, DefaultConstructionIsZeroButActive) {
    const Verlet v;
    EXPECT_EQ(v.X, 0.0f);
    EXPECT_EQ(v.OY, 0.0f);
    EXPECT_EQ(v.mass, 0.0f);
    EXPECT_EQ(v.fricap, 0.0f);
    EXPECT_EQ(v.ID, 0);
    EXPECT_EQ(v.active, 1);
}

TEST_F(VerletCreate, FillsEveryFieldAndCounts) {
    // The two values before the last are added to the position to give the old position, so they
    // point against the motion: 0.5 puts OX at 10.5, a velocity of -0.5 along x.
    Verlet* v = Verlet::Create(10.0f, 20.0f, 3.0f, 4.0f, 7, 1, 0.5f, -0.25f, 0.125f);
    EXPECT_EQ(v->X, 10.0f);
    EXPECT_EQ(v->Y, 20.0f);
    EXPECT_EQ(v->OX, 10.5f);
    EXPECT_EQ(v->OY, 19.75f);
    EXPECT_EQ(v->VX, 0.0f);
    EXPECT_EQ(v->VY, 0.0f);
    EXPECT_EQ(v->Siz, 3.0f);
    EXPECT_EQ(v->Collided, 0);
    EXPECT_EQ(v->ID, 7);
    EXPECT_EQ(v->mass, 4.0f);
    EXPECT_EQ(v->active, 1);
    EXPECT_EQ(v->fricap, 1.0f);
    EXPECT_EQ(v->friccr, 0.125f);
    EXPECT_EQ(v->done, 0);
    EXPECT_EQ(VerletCount, 1);
    ASSERT_EQ(VerletList.size(), 1u);
    EXPECT_EQ(&VerletList.front(), v);
}

// Constraints point straight at particles, so growth of the registry must never move an existing
// one.
TEST_F(VerletCreate, ParticlesKeepTheirAddressAsTheRegistryGrows) {
    Verlet* first = &Particle(1.0f, 2.0f);
    for (int i = 0; i < 5000; ++i) Particle(0.0f, 0.0f);
    EXPECT_EQ(first, &VerletList.front());
    EXPECT_EQ(first->Y, 2.0f);
    EXPECT_EQ(VerletCount, 5001);
}

struct ReachCase {
    const char* name;
    std::vector<float> sizes;  // created in order, from a fresh world
    std::vector<int32_t> reach;  // CollisionReach after each creation
};

TEST_F(VerletCreate, CollisionReachGrowsToCoverTheWidestPairOnly) {
    // The reach changes only when twice the size exceeds it, and then becomes the whole part of
    // that plus one. So 21.333334 gives 42.67 and 43, 21.5 needs exactly 43 and changes nothing,
    // and 21.6 needs 43.2 and gives 44. From zero, size 10 needs 20 and gives 21.
    const ReachCase cases[] = {
        {"box corners then smaller and larger", {21.333334f, 21.5f, 21.6f}, {43, 43, 44}},
        {"zero size never grows it", {0.0f, 0.0f}, {0, 0}},
        {"a small size grows it from zero", {0.3f}, {1}},
        {"never shrinks", {10.0f, 2.0f}, {21, 21}},
        {"negative size leaves it", {-4.0f}, {0}},
        {"a size beyond the int range stops at the largest reach", {3.0e9f, 1.0e38f}, {INT32_MAX, INT32_MAX}},
    };
    for (const ReachCase& c : cases) {
        ResetWorld();
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            Particle(0.0f, 0.0f, c.sizes[i]);
            EXPECT_EQ(CollisionReach, c.reach[i]) << c.name << ", creation " << i;
        }
    }
}

TEST_F(ParticlePass, ResetsTheDrawingStateEvenWithNoParticles) {
    platform.SetAlpha(0.25f);
    platform.SetBlend(BlendSolid);
    platform.ClearCalls();
    // The soak test recognises the start of a particle pass by its SetScale call, so that call has
    // to stay first.
    UpdateVerlets();
    const std::vector<RecordedCall>& calls = platform.Calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(DescribeCall(calls[0]), "SetScale 1 1");
    EXPECT_EQ(DescribeCall(calls[1]), "SetRotation 0");
    EXPECT_EQ(DescribeCall(calls[2]), "SetAlpha 1");
    EXPECT_EQ(DescribeCall(calls[3]), "SetBlend 3");
    EXPECT_EQ(DescribeCall(calls[4]), "SetColor 255 255 255");
}

TEST_F(ParticlePass, StepsWithDampingFrictionAndGravity) {
    // The offsets of -1 and -2 make the particle move by +1 and +2 before damping. With friction
    // 0.5 that leaves 0.4975 across and 0.995 down.
    Verlet& p = *Verlet::Create(100.0f, 100.0f, 5.0f, 1.0f, 1, 1, -1.0f, -2.0f, 0.0f);
    p.fricap = 0.5f;
    UpdateVerlets();
    EXPECT_EQ(p.VX, 0.995f * 0.5f);
    EXPECT_EQ(p.VY, 0.995f);
    EXPECT_EQ(p.OX, 100.0f);
    EXPECT_EQ(p.OY, 100.0f);
    EXPECT_EQ(p.X, static_cast<float>(100.0 + double(p.VX)));
    // Gravity goes into the position and not into VY; it reaches the velocity one step later,
    // through Y - OY.
    EXPECT_EQ(p.Y, static_cast<float>(100.0 + double(p.VY) + double(GravityY)));
    // Friction lasts for one step: it is set back to 1 so that contacts can lower it afresh.
    EXPECT_EQ(p.fricap, 1.0f);
    EXPECT_EQ(p.done, 1);
    EXPECT_EQ(p.Collided, 0);
}

TEST_F(ParticlePass, WaterDragStartsStrictlyBelowTheSurface) {
    struct Case {
        float y;
        double k;
    } const cases[] = {
        {499.0f, double(Damping)},
        {500.0f, double(Damping)},
        {501.0f, double(Damping) - double(WaterDrag)},
    };
    // The speed before damping is 1, so VX shows the factor itself. The test uses the height
    // before the step: at 500 there is no drag, although gravity then carries the particle below
    // the surface.
    for (const Case& c : cases) {
        ResetWorld();
        Verlet& p = *Verlet::Create(300.0f, c.y, 5.0f, 1.0f, 1, 1, -1.0f, 0.0f, 0.0f);
        UpdateVerlets();
        EXPECT_EQ(p.VX, static_cast<float>(c.k)) << "y " << c.y;
    }
}

TEST_F(ParticlePass, BuoyancyRaisesTheOldPositionByDepthOverMass) {
    for (const float y0 : {500.0f, 550.0f}) {
        ResetWorld();
        Verlet& p = Particle(300.0f, y0, 5.0f, 2.0f);
        UpdateVerlets();
        const float y = Fallen(y0);
        EXPECT_EQ(p.Y, y);
        // Depth is measured after gravity, unlike the drag's test, so a particle starting at 500
        // already gets a push. The factor 0.5 is one over the mass of 2. The push is negative
        // below the surface, which makes OY larger and so turns the next step's velocity upwards.
        const double push = double(Buoyancy) * ((double(WaterLevel) - double(y)) / double(BuoyancyDepth)) * 0.5;
        EXPECT_EQ(p.OY, static_cast<float>(double(y0) - push)) << "y " << y0;
    }
    // From 550 the buoyancy outweighs gravity: the old position lies below.
    EXPECT_GT(VerletList.front().OY, VerletList.front().Y);
}

TEST_F(ParticlePass, NoBuoyancyWithoutAPositiveFiniteMass) {
    // The push is divided by the mass, so these values must skip it altogether and leave OY at the
    // height before the step.
    for (const float mass : {0.0f, -2.0f, kInf, kNaN}) {
        ResetWorld();
        Verlet& p = Particle(300.0f, 550.0f, 5.0f, mass);
        UpdateVerlets();
        EXPECT_EQ(p.Y, Fallen(550.0f)) << "mass " << mass;
        EXPECT_EQ(p.OY, 550.0f) << "mass " << mass;
    }
}

TEST_F(ParticlePass, WorldBoundsClampStrictlyAndReverseTheOvershoot) {
    struct Case {
        const char* name;
        float x, y;  // at rest before the step; Siz 10
        float X, OX, Y, OY;
    } const cases[] = {
        {"touching the right bound", 790.0f, 100.0f, 790.0f, 790.0f, Fallen(100.0f), 100.0f},
        {"beyond the right bound", 805.0f, 100.0f, 790.0f, 805.0f, Fallen(100.0f), 100.0f},
        {"touching the left bound", 10.0f, 100.0f, 10.0f, 10.0f, Fallen(100.0f), 100.0f},
        {"beyond the left bound", -3.0f, 100.0f, 10.0f, -3.0f, Fallen(100.0f), 100.0f},
        {"beyond the bottom, buoyancy discarded", 300.0f, 595.0f, 300.0f, 300.0f, 590.0f, Fallen(595.0f)},
        {"beyond the top", 300.0f, -695.0f, 300.0f, 300.0f, -690.0f, Fallen(-695.0f)},
        {"a corner clamps both axes", 805.0f, 595.0f, 790.0f, 805.0f, 590.0f, Fallen(595.0f)},
    };
    // A clamp stores the position before the clamp as the old one, so the overshoot becomes inward
    // velocity: 805 clamped to 790 leaves -15 for the next step. At the bottom this overwrites the
    // OY that buoyancy had set.
    for (const Case& c : cases) {
        ResetWorld();
        Verlet& p = Particle(c.x, c.y, 10.0f);
        UpdateVerlets();
        EXPECT_EQ(p.X, c.X) << c.name;
        EXPECT_EQ(p.OX, c.OX) << c.name;
        EXPECT_EQ(p.Y, c.Y) << c.name;
        EXPECT_EQ(p.OY, c.OY) << c.name;
    }
}

TEST_F(ParticlePass, AMovingParticleThatEndsTouchingABoundIsNotClamped) {
    // The particle has to move, because from rest a clamp at the exact bound would give the same X
    // and OX. Here a clamp would set OX to the new x, while an ordinary step leaves it at 400.
    for (const float v : {-2.0f, 2.0f}) {
        ResetWorld();
        const float x = static_cast<float>(400.0 + double(static_cast<float>(double(v) * double(Damping))));
        // The size that puts the disc's edge exactly on the bound it moves to.
        const float siz = v < 0 ? x : static_cast<float>(800.0 - double(x));
        // Guards the premise: if rounding put the edge beside the bound, the case would no longer
        // test exact touching.
        ASSERT_EQ(v < 0 ? double(x) - siz : double(x) + siz, v < 0 ? 0.0 : 800.0);
        Verlet& p = *Verlet::Create(400.0f, 100.0f, siz, 1.0f, 1, 1, -v, 0.0f, 0.0f);
        UpdateVerlets();
        EXPECT_EQ(p.X, x) << "moving " << v;
        EXPECT_EQ(p.OX, 400.0f) << "moving " << v;
    }
}

TEST_F(ParticlePass, AClampedParticleMovesBackByTheDampedOvershoot) {
    Verlet& p = Particle(805.0f, 100.0f, 10.0f);
    UpdateVerlets();
    UpdateVerlets();
    // The second step turns the overshoot of -15 into -14.925, which takes the particle from 790
    // to about 775.08.
    EXPECT_EQ(p.X, static_cast<float>(790.0 + double(static_cast<float>(-15.0 * double(Damping)))));
}

TEST_F(ParticlePass, AParticleRestingOnTheBottomStaysThereWhateverItsMass) {
    for (const float mass : {1.0f, 2.0f, 19.0f}) {
        ResetWorld();
        Verlet& p = Particle(300.0f, 595.0f, 5.0f, mass);
        // Each step the damped rebound is a little smaller than gravity's drop, so the particle
        // crosses the bottom again and is clamped. That discards the buoyancy which would
        // otherwise lift it to its floating depth.
        for (int i = 0; i < 100; ++i) UpdateVerlets();
        EXPECT_EQ(p.Y, 595.0f) << "mass " << mass;
    }
}

TEST_F(ParticlePass, ALoneParticleSettlesDeeperTheHeavierItIs) {
    // The particle floats where the push, depth over mass, balances gravity. Twice the mass
    // therefore needs twice the depth: about 10 below the surface at 500 for mass 1, and about 20
    // for mass 2.
    struct Case {
        float mass, lo, hi;
    } const cases[] = {{1.0f, 510.0f, 511.0f}, {2.0f, 520.0f, 521.0f}};
    for (const Case& c : cases) {
        ResetWorld();
        Verlet& p = Particle(300.0f, 500.0f, 5.0f, c.mass);
        // The long run lets the bobbing die out before the range of heights is measured.
        for (int i = 0; i < 3000; ++i) UpdateVerlets();
        float lowest = p.Y, highest = p.Y;
        for (int i = 0; i < 1000; ++i) {
            UpdateVerlets();
            lowest = std::min(lowest, p.Y);
            highest = std::max(highest, p.Y);
        }
        EXPECT_GT(lowest, c.lo) << "mass " << c.mass;
        EXPECT_LT(highest, c.hi) << "mass " << c.mass;
    }
}

TEST_F(ParticlePass, AFixedParticleNeverMovesNorIsNearestButStillPushes) {
    Verlet& fixed = Fixed(300.0f, 300.0f, 10.0f);
    Verlet& p = Particle(300.0f, 285.0f, 10.0f);
    // The mouse sits right on the fixed particle, which would win at distance 0 if it took part in
    // the search.
    platform.MoveMouse(0, 300, 300);
    for (int i = 0; i < 50; ++i) UpdateVerlets();
    EXPECT_EQ(fixed.X, 300.0f);
    EXPECT_EQ(fixed.Y, 300.0f);
    EXPECT_EQ(fixed.done, 0);
    EXPECT_EQ(NearestVerlet, &p);
    EXPECT_LE(p.Y, 280.0f + 1e-3f);  // held on top of the fixed disc
}

TEST_F(ParticlePass, APushAndFrictionFromAnEarlierParticleEnterTheLaterOnesStep) {
    Verlet& p = *Verlet::Create(100.0f, 100.0f, 10.0f, 1.0f, 1, 1, 0.0f, 0.0f, 0.5f);
    // The centres are 16 apart and the sizes add up to 20, so p's step pushes q down by about 4
    // and lowers its friction to 0.5 before q is stepped.
    Verlet& q = Particle(100.0f, 116.0f, 10.0f, 1.0f, 2);
    UpdateVerlets();
    // q starts its own step where p's push left it, with p's friction.
    EXPECT_GT(q.OY, 116.0f);
    const float damped = static_cast<float>((double(q.OY) - 116.0) * double(Damping));
    EXPECT_EQ(q.VY, static_cast<float>(double(damped) * 0.5));
    EXPECT_EQ(q.fricap, 1.0f);
    EXPECT_EQ(p.fricap, 1.0f);  // q's friccr is 0
}

TEST_F(ParticlePass, CollidesEachSteppedParticleWithTheSegments) {
    Polyseg::Create(100.0f, 500.0f, 700.0f, 500.0f, 0.0f);
    Verlet& p = Particle(400.0f, 495.0f, 10.0f);
    UpdateVerlets();
    // The disc is put one Siz above the line, 500 - 10, whatever gravity added in this step.
    EXPECT_EQ(p.Y, 490.0f);
}

TEST_F(ParticlePass, SegmentsCollideAfterTheBoundsClamp) {
    // Clamped up from 593.1 to 590, the centre is above the line at 592 and
    // is pushed up; before the clamp it was below and would go down.
    Polyseg::Create(100.0f, 592.0f, 700.0f, 592.0f, 0.0f);
    Verlet& p = Particle(400.0f, 593.0f, 10.0f);
    UpdateVerlets();
    EXPECT_EQ(p.Y, 582.0f);
    // The old position is still the one the clamp stored; the segment moved only Y.
    EXPECT_EQ(p.OY, Fallen(593.0f));
}

TEST_F(ParticlePass, MouseTrackingKeepsTheEarlierParticleOnATie) {
    Verlet& left = Particle(350.0f, 100.0f);
    Particle(450.0f, 100.0f, 5.0f, 1.0f, 2);
    platform.MoveMouse(0, 400, 300);
    UpdateVerlets();
    EXPECT_EQ(NearestVerlet, &left);
    // The vertical difference is rounded to float before it is squared, and the expected distance
    // has to follow that.
    const double dy = static_cast<float>(double(Fallen(100.0f)) - 300.0);
    EXPECT_EQ(NearestDist, static_cast<float>(std::sqrt(50.0 * 50.0 + dy * dy)));
}

TEST_F(ParticlePass, MouseTrackingNeedsAStrictlySmallerDistance) {
    const float exact = static_cast<float>(300.0 - double(Fallen(100.0f)));
    struct Case {
        float nearestDist;
        bool replaced;
    } const cases[] = {{exact, false}, {std::nextafter(exact, kInf), true}};
    for (const Case& c : cases) {
        ResetWorld();
        Verlet& p = Particle(400.0f, 100.0f);
        platform.MoveMouse(0, 400, 300);
        // The pass compares with whatever NearestDist holds on entry and does not reset it first.
        // An equal value keeps the earlier choice; one float step more lets p replace it.
        NearestDist = c.nearestDist;
        UpdateVerlets();
        EXPECT_EQ(NearestVerlet == &p, c.replaced) << "NearestDist " << c.nearestDist;
        EXPECT_EQ(NearestDist, exact);
    }
}

TEST_F(ParticlePass, MouseTrackingUsesTheFinalPosition) {
    Verlet& p = Particle(805.0f, 100.0f, 10.0f);
    // The mouse is level with the clamped x of 790, so the distance is purely vertical. Measured
    // from 805 it would be longer.
    platform.MoveMouse(0, 790, 300);
    UpdateVerlets();
    EXPECT_EQ(NearestVerlet, &p);
    EXPECT_EQ(NearestDist, static_cast<float>(300.0 - double(Fallen(100.0f))));
}

struct ContactCase {
    const char* name;
    float px, py, psiz;
    float qx, qy, qsiz;
    // P has ID 1, so a qid of 1 makes both part of one body; a qactive of 0 makes Q immovable.
    int32_t qid, qactive;
    float PX, PY, QX, QY;  // after P's contact step
    bool contact;          // whether friction was exchanged
};

TEST_F(ParticleContact, PushesApartByTheWholeOverlapAtOnce) {
    const ContactCase cases[] = {
        {"touching exactly is no contact", 0, 0, 5, 10, 0, 5, 2, 1, 0, 0, 10, 0, false},
        {"a fixed partner: P ends touching it", 100, 100, 10, 115, 100, 10, 2, 0, 95, 100, 115, 100, true},
        {"an active partner: both move by the overlap", 100, 100, 10, 116, 100, 10, 2, 1, 96, 100, 120, 100, true},
        {"along the line between the centres", 0, 0, 5, 3, 4, 5, 2, 1, -3, -4, 6, 8, true},
        {"equal IDs never push", 100, 100, 10, 101, 100, 10, 1, 1, 100, 100, 101, 100, false},
        {"coincident with an active partner: apart along x", 100, 100, 5, 100, 100, 5, 2, 1, 110, 100, 90, 100, true},
        {"coincident with a fixed partner", 100, 100, 5, 100, 100, 5, 2, 0, 110, 100, 100, 100, true},
    };
    // With centres 16 apart and sizes adding up to 20, the overlap is 4 and each active particle
    // moves by all of it, from 100 and 116 to 96 and 120. Coincident centres give no direction, so
    // the x axis is used: P goes by +10 and an active Q by -10.
    for (const ContactCase& c : cases) {
        ResetWorld();
        Verlet& p = *Verlet::Create(c.px, c.py, c.psiz, 1.0f, 1, 1, 0.0f, 0.0f, 0.25f);
        Verlet& q = *Verlet::Create(c.qx, c.qy, c.qsiz, 1.0f, c.qid, c.qactive, 0.0f, 0.0f, 0.5f);
        ResolveContactsLiteral(p);
        // Each side loses the other's friccr: P drops by 0.5 and Q by 0.25.
        EXPECT_EQ(p.fricap, c.contact ? 0.5f : 1.0f) << c.name;
        EXPECT_EQ(q.fricap, c.contact ? 0.75f : 1.0f) << c.name;
        EXPECT_EQ(p.X, c.PX) << c.name;
        EXPECT_EQ(p.Y, c.PY) << c.name;
        EXPECT_EQ(q.X, c.QX) << c.name;
        EXPECT_EQ(q.Y, c.QY) << c.name;
        // A step takes its velocity from X - OX, so a push that leaves OX alone still turns into
        // motion at the next step.
        EXPECT_EQ(p.OX, c.px) << c.name;  // contact moves, it does not touch velocity
    }
}

TEST_F(ParticleContact, LaterPartnersSeeThePositionEarlierPushesLeft) {
    Verlet& p = Particle(0.0f, 0.0f, 5.0f, 1.0f, 1);
    Fixed(8.0f, 0.0f, 5.0f);    // pushes p to -2
    Fixed(-10.0f, 0.0f, 5.0f);  // only touches p where it was, so overlaps it there
    ResolveContactsLiteral(p);
    // The first push leaves p at -2, where it overlaps the second disc by 2 and is sent back to 0.
    // Using the starting position for both would leave it at -2.
    EXPECT_EQ(p.X, 0.0f);
}

TEST_F(ParticleContact, ExchangesFrictionWithEachPartner) {
    Verlet& p = *Verlet::Create(100.0f, 100.0f, 10.0f, 1.0f, 1, 1, 0.0f, 0.0f, 0.25f);
    Verlet& q = *Verlet::Create(110.0f, 100.0f, 10.0f, 1.0f, 0, 0, 0.0f, 0.0f, 0.125f);
    // A value other than 1 shows that friction is subtracted from what is there, 0.7 - 0.25, and
    // that a fixed partner takes part as well.
    q.fricap = 0.7f;
    ResolveContactsLiteral(p);
    EXPECT_EQ(p.fricap, 1.0f - 0.125f);
    EXPECT_EQ(q.fricap, static_cast<float>(double(0.7f) - 0.25));
}

}  // namespace
