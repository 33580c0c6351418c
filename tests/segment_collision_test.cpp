/*
 * Checks how a disc is pushed off line segments, first in parts and then as a whole.
 * IntersectLineCircle gives the points where a segment's infinite line meets the disc,
 * PushOutFromPoint moves a centre to the radius from a contact, and CollidePolysegs must combine
 * such steps with an extent test and a loss of friction. Expected coordinates are compared
 * exactly, so a change of precision or of the order of operations can fail a test while the
 * geometry is still right. Segments are created before the call, and their order counts when a
 * disc meets two.
 */
#include "physics/segment_collision.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "physics/polyseg.h"
#include "physics/verlet.h"
#include "tests/physics_fixture.h"

namespace {

struct IntersectCase {
    const char* name;
    Point a, b, centre;
    float radius;
    // In the order the function must return them, the larger x first. Empty stands for a miss as
    // well as for a line without a usable slope.
    std::vector<Point> expected;
};

TEST(IntersectLineCircle, MeetsTheInfiniteLineInZeroOneOrTwoPoints) {
    // Half the chord of the disc round (400, 495): the line lies 5 from the centre, and 10² - 5²
    // is 75.
    const float chord = static_cast<float>(std::sqrt(75.0));
    // For y = x and radius 5 round the origin the quadratic is 2x² - 25 = 0. Its discriminant is
    // 200, so x is ±sqrt(200) / 4, about 3.54.
    const float diag = static_cast<float>(std::sqrt(200.0) / 4.0);
    const IntersectCase cases[] = {
        {"horizontal line through the disc", {700, 500}, {100, 500}, {400, 495}, 10,
         {{static_cast<float>(400.0 + std::sqrt(75.0)), 500}, {static_cast<float>(400.0 - std::sqrt(75.0)), 500}}},
        {"the line is infinite", {0, 500}, {1, 500}, {400, 495}, 10,
         {{400 + chord, 500}, {400 - chord, 500}}},
        {"a tangent gives one point", {700, 500}, {100, 500}, {400, 490}, 10, {{400, 500}}},
        {"a sloped tangent", {0, 0}, {4, 3}, {0, 5}, 4, {{2.4f, 1.8f}}},
        {"a miss gives none", {700, 500}, {100, 500}, {400, 480}, 10, {}},
        {"a sloped line, larger x first", {0, 0}, {1, 1}, {0, 0}, 5, {{diag, diag}, {-diag, -diag}}},
        {"a vertical line has no slope: none", {5, 0}, {5, 10}, {5, 5}, 10, {}},
        {"a slope beyond the float range: none", {0, 0}, {1e-40f, 100}, {0, 50}, 10, {}},
    };
    for (const IntersectCase& c : cases) {
        const LinePoints got = IntersectLineCircle(c.a, c.b, c.centre, c.radius);
        // A wrong count has to stop the test here, since the loop below indexes expected by the
        // size of got.
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].x, c.expected[i].x) << c.name << ", point " << i;
            EXPECT_EQ(got[i].y, c.expected[i].y) << c.name << ", point " << i;
        }
    }
}

// The line-circle arithmetic: m, k, q2 and q1 rounded to float, the rest in
// double. The same sum with every step in double gives other bits.
std::vector<Point> Reference(Point a, Point b, Point c, float r, bool floatSteps) {
    const auto held = [floatSteps](double v) { return floatSteps ? double(static_cast<float>(v)) : v; };
    // The two points must differ in x, as the slope divides by that difference.
    const double m = held((double(b.y) - a.y) / (double(b.x) - a.x));
    const double k = held(b.y - m * b.x);
    const double d = k - c.y;
    // Putting y = m x + k into the circle's equation gives q2 x² + q1 x + q0 = 0.
    const double q2 = held(m * m + 1.0);
    const double q1 = held(2.0 * m * d - 2.0 * c.x);
    const double q0 = d * d + double(c.x) * c.x - double(r) * r;
    // The line must really cut the circle: a negative value under the root would give NaN, and a
    // tangent would give its point twice.
    const double s = std::sqrt(q1 * q1 - 4.0 * q2 * q0);
    std::vector<Point> out;
    // q2 is at least 1, so the root with +s has the larger x and comes first, matching the order
    // the function returns.
    for (const double x : {(-q1 + s) / (2.0 * q2), (-q1 - s) / (2.0 * q2)}) {
        const float xf = static_cast<float>(x);
        // y comes from the x already rounded to float; the unrounded root could give other last
        // bits.
        out.push_back({xf, static_cast<float>(m * xf + k)});
    }
    return out;
}

TEST(IntersectLineCircle, HoldsTheSlopeAndTheCoefficientsAsFloats) {
    // The slopes are 100 / -300, 100 / 300 and 1 / 3. No binary fraction holds a third exactly, so
    // rounding m to float does change it.
    struct Case {
        Point a, b, centre;
        float radius;
    } const cases[] = {
        {{400, 400}, {100, 500}, {250, 445}, 10},
        {{400, 400}, {700, 500}, {612.3f, 465.1f}, 21.333334f},
        {{0, 0}, {3, 1}, {1.5f, 0.2f}, 2},
    };
    int sensitive = 0;
    for (const Case& c : cases) {
        const LinePoints got = IntersectLineCircle(c.a, c.b, c.centre, c.radius);
        const std::vector<Point> want = Reference(c.a, c.b, c.centre, c.radius, true);
        const std::vector<Point> wide = Reference(c.a, c.b, c.centre, c.radius, false);
        ASSERT_EQ(got.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(got[i].x, want[i].x) << "centre " << c.centre.x << ", point " << i;
            EXPECT_EQ(got[i].y, want[i].y) << "centre " << c.centre.x << ", point " << i;
            // Counts the points that end in a different float when every step stays in double.
            sensitive += (want[i].x != wide[i].x || want[i].y != wide[i].y) ? 1 : 0;
        }
    }
    EXPECT_GT(sensitive, 0);  // the cases do tell the two precisions apart
}

// The offset from the contact is scaled up to the radius: (3, 4) is 5 from the origin, so radius
// 10 doubles it to (6, 8). A centre on the contact gives no direction to push in, and one at or
// beyond the radius must not be pulled back.
TEST(PushOutFromPoint, MovesTheCentreToRadiusFromTheContactOnItsOwnSide) {
    struct Case {
        const char* name;
        float px, py, cx, cy, radius;
        Point expected;
    } const cases[] = {
        {"centre above the contact", 400, 500, 400, 495, 10, {400, 490}},
        {"centre below the contact", 400, 500, 400, 505, 10, {400, 510}},
        {"along the ray through the centre", 0, 0, 3, 4, 10, {6, 8}},
        {"centre on the contact: unchanged", 400, 500, 400, 500, 10, {400, 500}},
        {"exactly at the radius: unchanged", 400, 500, 400, 490, 10, {400, 490}},
        {"beyond the radius: unchanged", 400, 500, 400, 480, 10, {400, 480}},
    };
    for (const Case& c : cases) {
        const Point got = PushOutFromPoint(c.px, c.py, c.cx, c.cy, c.radius);
        EXPECT_EQ(got.x, c.expected.x) << c.name;
        EXPECT_EQ(got.y, c.expected.y) << c.name;
    }
}

using CollidePolysegsTest = PhysicsTest;

// The extent test looks at the foot, the point of the line nearest the centre, and counts both
// ends as inside. At x 95 the disc still overlaps the end of the base, about 7.07 away, yet it is
// skipped because its foot is outside.
TEST_F(CollidePolysegsTest, PushesOffTheBaseWithinItsExtentOnly) {
    struct Case {
        const char* name;
        float x, y;  // Siz 10; the base runs from 100 to 700 at y 500, friction 0.25
        float X, Y, fricap;
    } const cases[] = {
        {"from above", 400, 495, 400, 490, 0.75f},
        {"from below", 400, 505, 400, 510, 0.75f},
        {"centre on the line: not moved, friction lost", 400, 500, 400, 500, 0.75f},
        {"disc touching from above: skipped", 400, 490, 400, 490, 1.0f},
        {"disc touching from below: skipped", 400, 510, 400, 510, 1.0f},
        {"foot beyond the extent: skipped", 95, 495, 95, 495, 1.0f},
        {"foot exactly at the lower end's x", 100, 495, 100, 490, 0.75f},
        {"foot exactly at the upper end's x", 700, 495, 700, 490, 0.75f},
    };
    // A disc that only touches a sloped segment's line: one point, no contact.
    {
        // This line passes 20 / 5 = 4 from (0, 5), exactly the radius, and touches at (2.4, 1.8).
        // That is within the extent, so the skip is due to the single point alone.
        Polyseg::Create(0.0f, 0.0f, 4.0f, 3.0f, 0.25f);
        Verlet& p = Particle(0.0f, 5.0f, 4.0f);
        CollidePolysegs(p);
        EXPECT_EQ(p.X, 0.0f);
        EXPECT_EQ(p.Y, 5.0f);
        EXPECT_EQ(p.fricap, 1.0f);
    }
    for (const Case& c : cases) {
        // If bases piled up from case to case, a centre on the line would lose 0.25 to each of
        // them.
        ResetWorld();
        Polyseg::Create(100.0f, 500.0f, 700.0f, 500.0f, 0.25f);
        Verlet& p = *Verlet::Create(c.x, c.y, 10.0f, 1.0f, 1, 1, 1.0f, 2.0f, 0.0f);
        CollidePolysegs(p);
        EXPECT_EQ(p.X, c.X) << c.name;
        EXPECT_EQ(p.Y, c.Y) << c.name;
        EXPECT_EQ(p.fricap, c.fricap) << c.name;
        // Checked against the starting position, not the pushed one: the push must not carry over
        // to OX and OY.
        EXPECT_EQ(p.OX, c.x + 1.0f) << c.name;
        EXPECT_EQ(p.OY, c.y + 2.0f) << c.name;
    }
}

TEST_F(CollidePolysegsTest, LosesTheSlopesFrictionInEveryOverlappingCall) {
    Polyseg::Create(100.0f, 500.0f, 400.0f, 400.0f, 0.2f);
    Verlet& p = Particle(250.0f, 445.0f, 10.0f);
    CollidePolysegs(p);
    EXPECT_EQ(p.fricap, static_cast<float>(1.0 - double(0.2f)));
    // Pushed off the slope, up and to the left, to just touching its line.
    EXPECT_LT(p.X, 250.0f);
    EXPECT_LT(p.Y, 445.0f);
    // The slope's line is y = 450 - (x - 250) / 3. Dividing the vertical gap by sqrt(1 + 1/9)
    // gives the distance at right angles: at the start a gap of 5 is about 4.74, well inside the
    // radius.
    const double toLine = std::fabs((double(p.Y) - 450.0) + (double(p.X) - 250.0) / 3.0) / std::sqrt(1.0 + 1.0 / 9.0);
    EXPECT_NEAR(toLine, 10.0, 1e-3);
    // The first call left the disc just touching, so it is put back to overlap again.
    p.X = 250.0f;
    p.Y = 445.0f;
    CollidePolysegs(p);
    // Rounded to float after each call, because fricap keeps a float in between: 1, then about
    // 0.8, then about 0.6.
    EXPECT_EQ(p.fricap, static_cast<float>(double(static_cast<float>(1.0 - double(0.2f))) - double(0.2f)));
}

// Where the single segment `s` alone would leave a disc of radius 10 at (x, y).
Point PushedBy(const Polyseg& s, Point c) {
    const LinePoints hits = IntersectLineCircle({s.X1, s.Y1}, {s.X2, s.Y2}, c, 10.0f);
    if (hits.size() != 2) return c;
    // The middle of the chord is the foot of the perpendicular from the centre. No extent is
    // tested here, so this matches CollidePolysegs just where the foot lies on the segment.
    const double mx = (double(hits[0].x) + hits[1].x) / 2.0;
    const double my = (double(hits[0].y) + hits[1].y) / 2.0;
    return PushOutFromPoint(float(mx), float(my), c.x, c.y, 10.0f);
}

TEST_F(CollidePolysegsTest, NearACornerTheEarlierSegmentPushesFirst) {
    const Polyseg& slope = *Polyseg::Create(100.0f, 500.0f, 400.0f, 400.0f, 0.2f);
    const Polyseg& base = *Polyseg::Create(100.0f, 500.0f, 700.0f, 500.0f, 0.125f);
    Verlet& p = Particle(130.0f, 495.0f, 10.0f);
    CollidePolysegs(p);
    const Point expected = PushedBy(base, PushedBy(slope, {130.0f, 495.0f}));
    // Slope first moves the disc to about (131.66, 499.99), a hair above the base, which then
    // lifts it to y of about 490. Base first would lift it to (130, 490), which is on the slope's
    // line, so the two orders end apart.
    const Point reversed = PushedBy(slope, PushedBy(base, {130.0f, 495.0f}));
    EXPECT_EQ(p.X, expected.x);
    EXPECT_EQ(p.Y, expected.y);
    EXPECT_TRUE(p.X != reversed.x || p.Y != reversed.y);
    EXPECT_EQ(p.fricap, static_cast<float>(double(static_cast<float>(1.0 - double(0.2f))) - 0.125));
}

TEST_F(CollidePolysegsTest, ASegmentTooSteepForAFloatSlopeIsNoObstacle) {
    // The x difference is not zero, but the slope of about 1e42 exceeds the largest float, near
    // 3.4e38. The disc's centre is practically on the segment, so a contact would show as lost
    // friction.
    Polyseg::Create(0.0f, 0.0f, 1e-40f, 100.0f, 0.5f);
    Verlet& p = Particle(0.0f, 50.0f, 10.0f);
    CollidePolysegs(p);
    EXPECT_EQ(p.X, 0.0f);
    EXPECT_EQ(p.Y, 50.0f);
    EXPECT_EQ(p.fricap, 1.0f);
}

TEST_F(CollidePolysegsTest, WithNoSegmentsNothingChanges) {
    Verlet& p = Particle(400.0f, 500.0f, 10.0f);
    CollidePolysegs(p);
    EXPECT_EQ(p.X, 400.0f);
    EXPECT_EQ(p.Y, 500.0f);
    EXPECT_EQ(p.fricap, 1.0f);
}

}  // namespace
