/*
 * Checks how constraints that hold two particles at a given distance are created and relaxed.
 * Tests place particles and link them with Constraint::Create, which appends to the global
 * ConstraintList. They then relax one constraint a single time with RelaxConstraint, or run a
 * whole pass over the list with UpdateConstraints, and compare the coordinates that result. The
 * world is global state, so tests that loop over cases call ResetWorld before building each one.
 */
#include "physics/constraint.h"

#include <gtest/gtest.h>

#include <cmath>

#include "physics/verlet.h"
#include "tests/physics_fixture.h"
#include "tests/relax_constraint.h"

namespace {

class ConstraintTest : public PhysicsTest {
protected:
    // v1 at (10, 0) with mass 1, v2 at (0, 0) with mass 3.
    Constraint& Pair(float length, int32_t active1 = 1, int32_t active2 = 1, float m1 = 1.0f, float m2 = 3.0f) {
        a = Verlet::Create(10.0f, 0.0f, 5.0f, m1, 1, active1, 0.0f, 0.0f, 0.0f);
        b = Verlet::Create(0.0f, 0.0f, 5.0f, m2, 1, active2, 0.0f, 0.0f, 0.0f);
        return *Constraint::Create(a, b, length);
    }
    static double Distance(const Verlet& p, const Verlet& q) { return std::hypot(double(p.X) - q.X, double(p.Y) - q.Y); }

    // Null until Pair runs, then the ends of the latest pair, so a test must call Pair before
    // reading them.
    Verlet* a = nullptr;
    Verlet* b = nullptr;
};

using ConstraintCreate = ConstraintTest;
using RelaxationPass = ConstraintTest;

TEST_F(ConstraintCreate, StoresAGivenLengthAndMeasuresANegativeOne) {
    const float side = 64.0f / 3.0f;
    // Only a negative length asks for measuring; 0 is a real length and is stored as it is. The
    // last case is a diagonal of about 30.17, worked out in double and narrowed once, because the
    // comparison is exact.
    struct Case {
        float x2, y2, length, stored;
    } const cases[] = {
        {0.0f, 0.0f, -1.0f, 10.0f},
        {0.0f, 0.0f, 0.0f, 0.0f},
        {0.0f, 0.0f, 12.5f, 12.5f},
        {10.0f + side, side, -1.0f, static_cast<float>(std::sqrt(2.0 * double(side) * double(side)))},
    };
    for (const Case& c : cases) {
        ResetWorld();
        Verlet* p = &Particle(10.0f, 0.0f);
        Verlet* q = &Particle(c.x2, c.y2);
        const Constraint* made = Constraint::Create(p, q, c.length);
        EXPECT_EQ(made->Length, c.stored) << "length " << c.length;
        EXPECT_EQ(made->v1, p);
        EXPECT_EQ(made->v2, q);
        EXPECT_EQ(made->Elasticity, 0.0f);
        EXPECT_EQ(&ConstraintList.back(), made);
        EXPECT_EQ(ConstraintCount, 1);
    }
}

// With length 8 the ends are 2 too far apart. The end of mass 1 takes 3/4 of that (10 to 8.5) and
// the end of mass 3 takes 1/4 (0 to 0.5); a weak sweep applies a fifth, 0.3 and 0.1. A fixed
// partner's share is dropped, not handed to the active end, which still stops at 8.5.
TEST_F(RelaxationPass, EachEndMovesByTheOtherEndsShare) {
    struct Case {
        const char* name;
        int32_t active1, active2;
        bool full;
        float x1, x2;
    } const cases[] = {
        {"full strength", 1, 1, true, 8.5f, 0.5f},
        {"a fifth in the early sweeps", 1, 1, false, 9.7f, 0.1f},
        {"only the active end moves", 1, 0, true, 8.5f, 0.0f},
        {"the other end alone", 0, 1, true, 10.0f, 0.5f},
        {"both fixed", 0, 0, true, 10.0f, 0.0f},
    };
    for (const Case& c : cases) {
        ResetWorld();
        Constraint& k = Pair(8.0f, c.active1, c.active2);
        RelaxConstraint(k, c.full);
        EXPECT_EQ(a->X, c.x1) << c.name;
        EXPECT_EQ(b->X, c.x2) << c.name;
        EXPECT_EQ(a->Y, 0.0f) << c.name;
        EXPECT_EQ(b->Y, 0.0f) << c.name;
    }
}

// (10 * 1 + 0 * 3) / 4 = 2.5.
TEST_F(RelaxationPass, ZeroLengthJoinsBothEndsAtTheirMassWeightedMean) {
    RelaxConstraint(Pair(0.0f), true);
    EXPECT_EQ(a->X, 2.5f);
    EXPECT_EQ(b->X, 2.5f);
}

// Both mass sums are 0, so shares cannot come from dividing by the sum; each end takes half of the
// error of 2.
TEST_F(RelaxationPass, MassesThatCancelShareTheCorrectionEqually) {
    for (const auto& [m1, m2] : {std::pair{1.0f, -1.0f}, std::pair{0.0f, 0.0f}}) {
        ResetWorld();
        RelaxConstraint(Pair(8.0f, 1, 1, m1, m2), true);
        EXPECT_EQ(a->X, 9.0f) << "masses " << m1 << ", " << m2;
        EXPECT_EQ(b->X, 1.0f) << "masses " << m1 << ", " << m2;
    }
}

// Ends at one point give no direction to push along, so the missing length of 10 stays
// uncorrected.
TEST_F(RelaxationPass, CoincidentEndsNeverMove) {
    Verlet* p = &Particle(5.0f, 5.0f);
    Verlet* q = &Particle(5.0f, 5.0f);
    Constraint::Create(p, q, 10.0f);
    UpdateConstraints();
    EXPECT_EQ(p->X, 5.0f);
    EXPECT_EQ(q->X, 5.0f);
    EXPECT_EQ(p->Y, 5.0f);
    EXPECT_EQ(q->Y, 5.0f);
}

// The ends start 50 apart, an error of 30. Each weak sweep leaves 4/5 of it, about 12.3 after
// four, and the first full sweep removes the rest up to rounding.
TEST_F(RelaxationPass, OneCallBringsAFreeConstraintToItsLength) {
    Verlet* p = Verlet::Create(0.0f, 0.0f, 5.0f, 2.0f, 1, 1, 0.0f, 0.0f, 0.0f);
    Verlet* q = Verlet::Create(30.0f, 40.0f, 5.0f, 5.0f, 1, 1, 0.0f, 0.0f, 0.0f);
    Constraint::Create(p, q, 20.0f);
    UpdateConstraints();
    EXPECT_NEAR(Distance(*p, *q), 20.0, 1e-5);
}

TEST_F(RelaxationPass, FourWeakSweepsThenFourFullOnes) {
    // Against a fixed end with equal masses, a weak sweep keeps 9/10 of the
    // error and a full one 1/2.
    Pair(0.0f, 1, 0, 1.0f, 1.0f);
    UpdateConstraints();
    EXPECT_NEAR(a->X, 10.0 * std::pow(0.9, 4) * std::pow(0.5, 4), 1e-6);
    EXPECT_EQ(b->X, 0.0f);
}

TEST_F(RelaxationPass, SweepsInCreationOrderSeeingEarlierMovesOfTheSameSweep) {
    // A chain p - q - r with fixed outer ends; q's final place depends on the
    // order of the two corrections within each sweep.
    const auto chainEnd = [this](int order) {
        ResetWorld();
        Verlet* p = &Fixed(0.0f, 0.0f);
        Verlet* q = &Particle(10.0f, 0.0f);
        Verlet* r = &Fixed(30.0f, 0.0f);
        Constraint& pq = *Constraint::Create(p, q, 5.0f);
        Constraint& qr = *Constraint::Create(q, r, 20.0f);
        // Sweeps count from 1, as FullStrengthSweep expects. Order 0 skips this loop and runs the
        // real pass instead.
        for (int32_t i = 1; order != 0 && i <= ConstraintIterations; ++i) {
            RelaxConstraint(order > 0 ? pq : qr, FullStrengthSweep(i));
            RelaxConstraint(order > 0 ? qr : pq, FullStrengthSweep(i));
        }
        if (order == 0) UpdateConstraints();
        return q->X;
    };
    const float pass = chainEnd(0);
    EXPECT_EQ(pass, chainEnd(+1));
    // Proves that the scene can tell the two orders apart; otherwise the equality above would show
    // nothing.
    EXPECT_NE(pass, chainEnd(-1));
}

TEST_F(RelaxationPass, MovesPositionsOnly) {
    Constraint& k = Pair(8.0f);
    // A nonzero value, so that a pass clearing the field would be noticed.
    a->fricap = 0.5f;
    UpdateConstraints();
    EXPECT_NE(a->X, 10.0f);
    EXPECT_EQ(a->OX, 10.0f);
    EXPECT_EQ(a->OY, 0.0f);
    EXPECT_EQ(a->VX, 0.0f);
    EXPECT_EQ(a->fricap, 0.5f);
    EXPECT_EQ(k.Length, 8.0f);
}

TEST_F(RelaxationPass, AnEmptyRegistryDoesNothing) {
    Verlet* p = &Particle(1.0f, 2.0f);
    UpdateConstraints();
    EXPECT_EQ(p->X, 1.0f);
    EXPECT_EQ(p->Y, 2.0f);
}

}  // namespace
