// The pair test's shortcuts against what they stand for: the overlap decided
// from the squared distance against the rounded root, and the decisions of
// four partners at once against the pair test, partner by partner.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "physics/contact/four_test.h"
#include "physics/contact/pair.h"
#include "tests/test_random.h"

namespace {

constexpr double kDInf = std::numeric_limits<double>::infinity();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The literal overlap test.
bool LiteralOverlap(double dd, double r) { return std::sqrt(dd) < r; }

// Squared distances from a few ulps around r squared, where the margins of
// RootBelow hand over to the root, and far from it.
std::vector<double> AroundSquare(double r) {
    std::vector<double> dds = {0.0, 1e-300, 1.0, 1e300, kDInf};
    const double rr = r * r;
    for (const double c : {rr, rr * (1.0 + 0x1p-30), rr * (1.0 - 0x1p-30), rr * (1.0 + 0x1p-31)}) {
        double lo = c, hi = c;
        for (int k = 0; k < 6; ++k) {
            dds.push_back(lo);
            dds.push_back(hi);
            lo = std::nextafter(lo, 0.0);
            hi = std::nextafter(hi, kDInf);
        }
    }
    return dds;
}

TEST(RootBelow, GivesTheVerdictOfTheRootForEverySumOfRadii) {
    // The sums two float sizes make: the benchmark's boxes, odd ones, the
    // smallest and largest, and those that never or always overlap.
    const float sizes[] = {64.0f / 3.0f, 1.0f, 0.1f, 3e7f, std::numeric_limits<float>::denorm_min(),
                           std::numeric_limits<float>::max(), 0.0f, -0.0f, -5.0f, kInf, -kInf, kNaN};
    for (const float a : sizes) {
        for (const float b : sizes) {
            const double r = double(a) + double(b);
            for (const double dd : AroundSquare(r)) {
                EXPECT_EQ(RootBelow(dd, r), LiteralOverlap(dd, r)) << "dd " << dd << " r " << r;
            }
        }
    }
}

TEST(RootBelow, GivesTheVerdictOfTheRootForOffsetsAsThePairTestMakesThem) {
    TestRandom random(11);
    for (int i = 0; i < 200000; ++i) {
        // Offsets and radii near the contact distance, where the verdict flips.
        const float dx = random.Uniform(-43, 43);
        const float dy = random.Uniform(-43, 43);
        const double r = double(random.Uniform(0, 22)) + double(random.Uniform(0, 22));
        const double dd = double(dx) * double(dx) + double(dy) * double(dy);
        ASSERT_EQ(RootBelow(dd, r), LiteralOverlap(dd, r)) << dx << ", " << dy << " r " << r;
    }
}

// The four lanes' verdicts one at a time: the box test, the ID test and the
// squared distance against RootBelow's upper bound; and the pair test
// itself on copies, which must push no lane the decision drops.
struct Lane {
    float x, y;
    int32_t ID;
    float Siz;
};

uint32_t ExpectedLanes(const Lane (&four)[4], const Mover& p, float bound) {
    uint32_t expected = 0;
    for (int k = 0; k < 4; ++k) {
        const Lane& q = four[k];
        const float dx = p.X - q.x, dy = p.Y - q.y;
        const double dd = double(dx) * double(dx) + double(dy) * double(dy);
        const double r = double(p.Siz) + double(q.Siz);
        const bool may = InBox(dx, dy, bound) && q.ID != p.ID && r > 0.0 && dd < r * r * (1.0 + 0x1p-30);
        expected |= uint32_t{may} << k;
    }
    return expected;
}

uint32_t PushedLanes(const Lane (&four)[4], const Mover& p, float bound) {
    uint32_t pushed = 0;
    for (int k = 0; k < 4; ++k) {
        Mover m = p;
        Verlet q;
        q.X = four[k].x;
        q.Y = four[k].y;
        q.ID = four[k].ID;
        q.Siz = four[k].Siz;
        pushed |= uint32_t{ContactPair(m, q, bound)} << k;
    }
    return pushed;
}

FourCopy CopyOf(const Lane (&four)[4]) {
    FourCopy copy;
    for (int k = 0; k < 4; ++k) {
        copy.x[k] = four[k].x;
        copy.y[k] = four[k].y;
        copy.ID[k] = four[k].ID;
        copy.Siz[k] = four[k].Siz;
    }
    return copy;
}

uint32_t Decided(const Lane (&four)[4], const Mover& p, float bound) {
    const StepperLanes stepper(p.ID, p.Siz, bound);
    return FourLanes(CopyOf(four), stepper).MayTouch(p.X, p.Y, stepper);
}

uint32_t DecidedNear(const Lane (&four)[4], const Mover& p, float bound, float near) {
    const StepperLanes stepper(p.ID, p.Siz, bound, near);
    return NearFour(CopyOf(four), stepper).MayTouch(p.X, p.Y, stepper);
}

Mover Stepper(float x, float y, float siz) {
    Verlet v;
    v.X = x;
    v.Y = y;
    v.ID = 1;
    v.Siz = siz;
    return Mover(v);
}

// A lane of size `siz` at the contact distance from `p` in a random
// direction, moved a few floats either way, where the verdict flips.
Lane LaneAtContact(TestRandom& random, const Mover& p, float siz) {
    const double r = double(p.Siz) + double(siz);
    const double angle = random.Uniform(0, 6.2831855f);
    float dx = static_cast<float>(r * std::cos(angle));
    float dy = static_cast<float>(r * std::sin(angle));
    for (int n = static_cast<int>(random.Below(7)); n > 0; --n) dx = std::nextafter(dx, kInf);
    for (int n = static_cast<int>(random.Below(7)); n > 0; --n) dy = std::nextafter(dy, -kInf);
    return {p.X - dx, p.Y - dy, 2, siz};
}

// The i-th four of a table of edge values: each lane a value on one axis and
// a varied one on the other, a size from the table, and one lane in five of
// the stepper's own ID.
template <size_t Values, size_t Sizes>
void EdgeFour(Lane (&four)[4], const float (&values)[Values], const float (&sizes)[Sizes], size_t i) {
    for (size_t k = 0; k < 4; ++k) {
        four[k] = {values[(i + k) % Values], values[(i + 3 * k) % Values], (i + k) % 5 == 0 ? 1 : 2,
                   sizes[(i + k) % Sizes]};
    }
}

// check(p, four, i) for a stepper at every pair of `centres` with every
// size, against the four EdgeFour makes from each set i of `values`; stops
// at the first fatal failure, as the loops written out would.
template <size_t Values, size_t Centres, size_t Sizes, class Check>
void ForEachEdgeFour(const float (&values)[Values], const float (&centres)[Centres], const float (&sizes)[Sizes],
                     Check check) {
    for (const float cx : centres) {
        for (const float cy : centres) {
            for (const float siz : sizes) {
                const Mover p = Stepper(cx, cy, siz);
                for (size_t i = 0; i < Values; ++i) {
                    Lane four[4];
                    EdgeFour(four, values, sizes, i);
                    check(p, four, i);
                    if (::testing::Test::HasFatalFailure()) return;
                }
            }
        }
    }
}

TEST(FourLanes, EveryLaneGivesTheVerdictOfThePairTestBeforeItsRoot) {
    SCOPED_TRACE(lanes::kUnit);
    const float bound = BoxBound(43);
    const float values[] = {0.0f,  -0.0f, 42.999996f, 43.0f,  -43.0f, 85.99999f, 86.0f,
                            1e30f, -1e30f, std::numeric_limits<float>::max(), kInf, -kInf, kNaN};
    const float centres[] = {0.0f, 43.0f, -42.999996f, 1e30f, kInf, kNaN};
    const float sizes[] = {21.333334f, 0.0f, -0.0f, -30.0f, 3e7f, std::numeric_limits<float>::denorm_min(),
                           std::numeric_limits<float>::max(), kInf, -kInf, kNaN};
    int decided = 0;
    ForEachEdgeFour(values, centres, sizes, [&](const Mover& p, const Lane (&four)[4], size_t i) {
        const uint32_t may = Decided(four, p, bound);
        ASSERT_EQ(may, ExpectedLanes(four, p, bound)) << p.X << ", " << p.Y << " size " << p.Siz << ", set " << i;
        ASSERT_EQ(PushedLanes(four, p, bound) & ~may, 0u) << p.X << ", " << p.Y << " size " << p.Siz;
        decided += may != 0;
    });
    EXPECT_GT(decided, 0);
}

TEST(FourLanes, TheDistanceBoundFlipsWhereThePairTestsDoes) {
    SCOPED_TRACE(lanes::kUnit);
    TestRandom random(5);
    const float bound = BoxBound(43);
    for (int i = 0; i < 20000; ++i) {
        // Offsets a few floats either side of the contact distance.
        const float siz = random.Uniform(0, 22);
        const Mover p = Stepper(random.Uniform(-400, 400), random.Uniform(-400, 400), siz);
        Lane four[4];
        for (Lane& q : four) q = LaneAtContact(random, p, random.Uniform(0, 22));
        const uint32_t may = Decided(four, p, bound);
        ASSERT_EQ(may, ExpectedLanes(four, p, bound)) << i;
        ASSERT_EQ(PushedLanes(four, p, bound) & ~may, 0u) << i;
    }
}

// NearBound: the widest pair's upper bound with its margin, or 0 where the
// box test is not implied by it.
TEST(NearBound, StandsAboveTheWidestPairOnlyWhereTheBoxHoldsIt) {
    const float denorm = std::numeric_limits<float>::denorm_min();
    const struct {
        const char* name;
        float widest;
        int32_t reach;
        bool given;
    } cases[] = {
        {"the boxes' corners", 64.0f / 3.0f, 43, true},
        {"a reach just above the widest pair", 21.499998f, 43, true},
        {"the widest pair as wide as the reach", 21.5f, 43, false},
        {"a reach below the widest pair", 30.0f, 43, false},
        {"the smallest size", denorm, 1, true},
        {"a reach far beyond the world", 3e7f, 60000001, true},
        {"discs wider than the largest reach", 1.5e9f, INT32_MAX, false},
        {"sizes of 0", 0.0f, 1, false},
        {"negative sizes", -5.0f, 1, false},
        {"no particles", -kInf, 1, false},
        {"an infinite size", kInf, INT32_MAX, false},
        {"a size that is not a number", kNaN, 1, false},
    };
    for (const auto& c : cases) {
        const float bound = BoxBound(c.reach);
        const float near = NearBound(c.widest, bound);
        EXPECT_EQ(near > 0.0f, c.given) << c.name;
        if (!c.given) {
            EXPECT_EQ(near, 0.0f) << c.name;
            continue;
        }
        const double r = double(c.widest) + double(c.widest);
        const double far = r * r * (1.0 + 0x1p-30);
        EXPECT_LE(far, double(bound) * double(bound)) << c.name;
        EXPECT_GE(double(near), far * (1.0 + 0x1p-20) + 0x1p-126) << c.name;
        // Not so far above that the decision would keep much more.
        EXPECT_LE(double(near), far * (1.0 + 0x1p-19) + 0x1p-125) << c.name;
    }
}

// NearFour keeps every lane the pair test pushes, drops the stepper's own ID
// and keeps only lanes inside the margin above the widest pair.
void ExpectNearKeepsWhatThePairTestPushes(const Lane (&four)[4], const Mover& p, float widest, int32_t reach,
                                          const char* what) {
    const float bound = BoxBound(reach);
    const float near = NearBound(widest, bound);
    ASSERT_GT(near, 0.0f) << what;
    const uint32_t may = DecidedNear(four, p, bound, near);
    ASSERT_EQ(PushedLanes(four, p, bound) & ~may, 0u) << what;
    for (int k = 0; k < 4; ++k) {
        if ((may >> k & 1) == 0) continue;
        ASSERT_NE(four[k].ID, p.ID) << what << ", lane " << k;
        const double dx = double(p.X) - double(four[k].x), dy = double(p.Y) - double(four[k].y);
        ASSERT_LT(dx * dx + dy * dy, double(near) * (1.0 + 0x1p-20)) << what << ", lane " << k;
    }
}

TEST(NearFour, KeepsEveryLaneThePairTestPushesAndFewOthers) {
    SCOPED_TRACE(lanes::kUnit);
    const float widest = 64.0f / 3.0f;
    const float values[] = {0.0f,  -0.0f, 42.666664f, 42.66667f, -42.66667f, 42.999996f, 43.0f,
                            85.99999f, 1e19f, 1e30f, std::numeric_limits<float>::max(), kInf, -kInf, kNaN};
    const float centres[] = {0.0f, 43.0f, -42.999996f, 1e19f, kInf, kNaN};
    const float sizes[] = {widest, 10.0f, 0.0f, -30.0f, std::numeric_limits<float>::denorm_min(), -kInf, kNaN};
    ForEachEdgeFour(values, centres, sizes, [&](const Mover& p, const Lane (&four)[4], size_t) {
        ExpectNearKeepsWhatThePairTestPushes(four, p, widest, 43, "edge values");
    });
    // Offsets a few floats either side of the widest pair's distance, where
    // the margin lies, and sizes down to the subnormal.
    TestRandom random(17);
    for (int i = 0; i < 20000; ++i) {
        const bool tiny = i % 4 == 0;
        const float widest = tiny ? std::numeric_limits<float>::denorm_min() * float(1 + random.Below(8)) : 21.0f;
        const Mover p = Stepper(tiny ? 0.0f : random.Uniform(-400, 400), 0.0f, widest);
        Lane four[4];
        for (Lane& q : four) q = LaneAtContact(random, p, widest);
        ExpectNearKeepsWhatThePairTestPushes(four, p, widest, 1 + static_cast<int32_t>(2.0f * widest), "contact distance");
    }
}

}  // namespace
