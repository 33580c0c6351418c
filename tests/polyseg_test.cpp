/*
 * Checks how line segments are stored, drawn and set up at start-up, through the global lists,
 * counters and view offset that the physics code shares. One table of cases serves two tests: the
 * creation test runs every row, and the start-up test expects the first three rows as the scene's
 * triangle. Drawing is checked by the calls the test platform records, turned into text and
 * compared in order.
 */
#include "physics/polyseg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "physics/constraint.h"
#include "physics/verlet.h"
#include "physics/view_offset.h"
#include "tests/described_calls.h"
#include "tests/physics_fixture.h"

namespace {

using PolysegCreate = PhysicsTest;
using PolysegDrawing = PhysicsTest;
using FixedScene = PhysicsTest;

// One Create call and what it must leave behind. Create may swap the ends it stores but makes the
// end particles in the order passed, so the two are listed apart.
struct CreateCase {
    const char* name;
    float x1, y1, x2, y2, friction;
    float X1, Y1, X2, Y2;    // stored, upper end first
    float ex1, ey1, ex2, ey2;  // end particles, in the order passed
};

// Added in double and rounded to float once, because the tests compare with EXPECT_EQ and a
// differently rounded sum could miss by one step.
const float kTilted300 = static_cast<float>(300.0 + double(0.05f));
const float kTilted50 = static_cast<float>(50.0 + double(0.05f));
// So large that 0.05 vanishes in the rounding: the next float up stands in.
const float kHuge = 4.0e6f;
// Floats near 4,000,000 lie 0.25 apart, so adding 0.05 rounds back to the same value; the next one
// up is 4000000.25.
const float kHugeTilted = std::nextafter(kHuge, std::numeric_limits<float>::infinity());

// Keep the first three rows in place: FixedScene matches them by index with the start-up segments.
// In the row with both ends equal the second x is tilted to 50.05 first, and the tie in y then
// stores that end first.
const CreateCase kCreateCases[] = {
    {"left slope, given bottom first", 100, 500, 400, 400, 0.2f, 400, 400, 100, 500, 100, 500, 400, 400},
    {"right slope", 700, 500, 400, 400, 0.0f, 400, 400, 700, 500, 700, 500, 400, 400},
    {"equal y: the second end comes first", 100, 500, 700, 500, 0.0f, 700, 500, 100, 500, 100, 500, 700, 500},
    {"given top first", 10, 20, 30, 40, 0.5f, 10, 20, 30, 40, 10, 20, 30, 40},
    {"equal x is tilted", 300, 100, 300, 200, 0.0f, 300, 100, kTilted300, 200, 300, 100, kTilted300, 200},
    {"both ends equal", 50, 60, 50, 60, 0.0f, kTilted50, 60, 50, 60, 50, 60, kTilted50, 60},
    {"equal huge x keeps a tilt", kHuge, 0, kHuge, 100, 0.0f, kHuge, 0, kHugeTilted, 100, kHuge, 0, kHugeTilted, 100},
};

TEST_F(PolysegCreate, StoresTheUpperEndFirstAndMakesFixedEndParticles) {
    for (const CreateCase& c : kCreateCases) {
        // Empties the lists between cases, so that each one can expect exactly two particles.
        ResetWorld();
        const Polyseg* s = Polyseg::Create(c.x1, c.y1, c.x2, c.y2, c.friction);
        EXPECT_EQ(s->X1, c.X1) << c.name;
        EXPECT_EQ(s->Y1, c.Y1) << c.name;
        EXPECT_EQ(s->X2, c.X2) << c.name;
        EXPECT_EQ(s->Y2, c.Y2) << c.name;
        EXPECT_EQ(s->Friction, c.friction) << c.name;
        EXPECT_NE(s->X1, s->X2) << c.name;
        EXPECT_EQ(&PolysegList.back(), s);
        ASSERT_EQ(VerletList.size(), 2u) << c.name;
        EXPECT_EQ(VerletCount, 2);
        const float ends[2][2] = {{c.ex1, c.ey1}, {c.ex2, c.ey2}};
        for (int i = 0; i < 2; ++i) {
            const Verlet& v = VerletList[size_t(i)];
            EXPECT_EQ(v.X, ends[i][0]) << c.name << ", end " << i;
            EXPECT_EQ(v.Y, ends[i][1]) << c.name << ", end " << i;
            EXPECT_EQ(v.OX, v.X);
            EXPECT_EQ(v.OY, v.Y);
            EXPECT_EQ(v.Siz, 0.0f);
            EXPECT_EQ(v.mass, 1.0f);
            EXPECT_EQ(v.ID, 0);
            EXPECT_EQ(v.active, 0);
            EXPECT_EQ(v.friccr, 0.0f);
            EXPECT_EQ(v.fricap, 1.0f);
        }
    }
}

TEST(PolysegRecord, DefaultConstructionIsZero) {
    const Polyseg s;
    EXPECT_EQ(s.X1, 0.0f);
    EXPECT_EQ(s.Y2, 0.0f);
    EXPECT_EQ(s.Friction, 0.0f);
}

TEST_F(PolysegDrawing, SetsItsStateThenDrawsEachSegmentWithTheViewOffset) {
    Polyseg::Create(100.0f, 500.0f, 400.0f, 400.0f, 0.2f);
    Polyseg::Create(10.5f, 20.0f, 30.0f, 40.0f, 0.0f);
    OffsetX = 3;
    OffsetY = -2;
    // Leaves a colour other than white behind, so the expected SetColor shows that drawing does
    // not rely on the state it finds. ClearCalls then drops this call from the record.
    platform.SetColor(1, 2, 3);
    platform.ClearCalls();
    DrawPolysegs();
    // The offsets are globals that outlive this test, so they go back to zero.
    OffsetX = 0;
    OffsetY = 0;
    // The offset (3, -2) is added to both ends, upper end first: 400, 400 becomes 403, 398 and
    // 100, 500 becomes 103, 498.
    const std::vector<std::string> expected = {
        "SetAlpha 1", "SetColor 255 255 255", "SetBlend 3", "SetScale 1 1", "SetRotation 0",
        "DrawLine 403 398 103 498 1", "DrawLine 13.5 18 33 38 1",
    };
    EXPECT_EQ(Described(platform.Calls()), expected);
}

TEST_F(PolysegDrawing, WithNoSegmentsOnlySetsTheState) {
    DrawPolysegs();
    // The five state calls are alpha, colour, blend, scale and rotation; no DrawLine follows.
    EXPECT_EQ(platform.Calls().size(), 5u);
    EXPECT_EQ(platform.State().blend, BlendAlpha);
}

TEST_F(FixedScene, StartUpMakesTheTriangleWithSixEndParticlesAndNoConstraints) {
    std::string why;
    ASSERT_TRUE(StartUp(why)) << why;
    EXPECT_EQ(VerletCount, 6);
    EXPECT_EQ(VerletList.size(), 6u);
    EXPECT_EQ(ConstraintCount, 0);
    EXPECT_TRUE(ConstraintList.empty());
    ASSERT_EQ(PolysegList.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const CreateCase& c = kCreateCases[i];
        const Polyseg& s = PolysegList[i];
        EXPECT_EQ(s.X1, c.X1) << c.name;
        EXPECT_EQ(s.Y1, c.Y1) << c.name;
        EXPECT_EQ(s.X2, c.X2) << c.name;
        EXPECT_EQ(s.Y2, c.Y2) << c.name;
        EXPECT_EQ(s.Friction, c.friction) << c.name;
        // Each segment adds two particles, so those of segment i sit at 2 * i and 2 * i + 1, in
        // the order its ends were passed.
        EXPECT_EQ(VerletList[2 * i].X, c.ex1) << c.name;
        EXPECT_EQ(VerletList[2 * i + 1].X, c.ex2) << c.name;
        EXPECT_EQ(VerletList[2 * i + 1].Y, c.ey2) << c.name;
    }
}

TEST_F(FixedScene, AFrameStepsTwiceAndDrawsTheTriangle) {
    std::string why;
    ASSERT_TRUE(StartUp(why)) << why;
    Verlet& p = Particle(250.0f, 100.0f, 5.0f, 1.0f, 3);
    platform.ClearCalls();
    ASSERT_TRUE(RunFrame());
    // The first step moves the particle from rest by GravityY alone. The second adds that move
    // times Damping, and GravityY again. The casts round to float between the stages, as the exact
    // comparison needs.
    const float y1 = static_cast<float>(100.0 + double(GravityY));
    const float v = static_cast<float>((double(y1) - 100.0) * double(Damping));
    EXPECT_EQ(p.Y, static_cast<float>(double(y1) + double(v) + double(GravityY)));
    std::vector<std::string> lines;
    for (const RecordedCall& c : platform.Calls()) {
        if (c.call == Call::DrawLine) lines.push_back(DescribeCall(c));
    }
    // Other lines may follow in the frame, but the triangle's three must come first.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "DrawLine 400 400 100 500 1");
    EXPECT_EQ(lines[1], "DrawLine 400 400 700 500 1");
    EXPECT_EQ(lines[2], "DrawLine 700 500 100 500 1");
    EXPECT_EQ(NearestVerlet, &p);
}

}  // namespace
