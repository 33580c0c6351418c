// The pair test's shortcuts against what they stand for: the overlap decided
// from the squared distance against the rounded root, and the box test of
// four particles at once against InBox, particle by particle.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "physics/contact/box_test4.h"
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

TEST(BoxTest4, EveryLaneGivesTheVerdictOfInBox) {
    const float bound = BoxBound(43);
    const float values[] = {0.0f,  -0.0f, 42.999996f, 43.0f,  -43.0f, 85.99999f, 86.0f,
                            1e30f, -1e30f, std::numeric_limits<float>::max(), kInf, -kInf, kNaN};
    const float centres[] = {0.0f, 43.0f, -42.999996f, 1e30f, kInf, kNaN};
    for (const float cx : centres) {
        for (const float cy : centres) {
            // Every value in every lane on one axis, a varied one on the other.
            for (size_t i = 0; i < std::size(values); ++i) {
                float xs[4], ys[4];
                for (int k = 0; k < 4; ++k) {
                    xs[k] = values[(i + static_cast<size_t>(k)) % std::size(values)];
                    ys[k] = values[(i + 3 * static_cast<size_t>(k)) % std::size(values)];
                }
                uint32_t expected = 0;
                for (int k = 0; k < 4; ++k) expected |= uint32_t{InBox(cx - xs[k], cy - ys[k], bound)} << k;
                EXPECT_EQ(BoxTest4(xs, ys, cx, cy, bound), expected) << cx << ", " << cy << ", lane set " << i;
                EXPECT_EQ(BoxTest4Scalar(xs, ys, cx, cy, bound), expected) << cx << ", " << cy << ", lane set " << i;
            }
        }
    }
}

}  // namespace
