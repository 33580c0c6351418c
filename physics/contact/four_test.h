#pragma once
// The four partners of one four decided at once, each lane turned away only
// where the pair test turns it away too; the lanes kept go through that
// pair test, which decides. Two ways:
// - NearFour, where the pass allows it: the ID test and the squared
//   distance in float against one bound above every pair's, which also
//   stands for the box test. It keeps a few lanes more than the pair test
//   pushes, a sliver at the bound.
// - FourLanes, anywhere: the pair test's own verdicts up to its root, with
//   its float and double operations: the box test, the ID test, and the
//   squared distance against the bound above which the pair test knows
//   without the root that the discs are apart (RootBelow).

#include <cmath>
#include <cstdint>
#include <limits>

#include "physics/contact/copies.h"
#include "physics/contact/lanes.h"

// The squared distance, as floats make it from a pair's offsets, from which
// no pair of the pass touches, or 0 where NearFour may not decide.
// `widestSiz` is the largest Siz of the pass (not-a-number aside), `boxBound`
// BoxBound(CollisionReach). Why NearFour then turns away no lane the pair
// test pushes, and why a lane it keeps outside the box is one the pair test
// turns away unchanged, so that the pushes and their order are the literal
// step's (fl64, fl32: rounded to double, to float; dx, dy the float offsets
// both compute; S = dx dx + dy dy exactly; each of dx dx, dy dy is exact as a
// double, as a float has 24 bits and a double 53):
// 1. Siz is set when a particle is made, never in a pass, and `widestSiz` is
//    taken over every particle at the pass's start: the stepper and every
//    partner have Siz <= w = widestSiz, or not a number.
// 2. The pair test pushes only where RootBelow(dd, r) holds, dd = fl64(S),
//    r = fl64(P.Siz + Q.Siz) > 0, so dd < T(r) = fl64(fl64(r r)(1 + 2^-30)),
//    its first test. r <= fl64(w + w) and T grows with r (roundings are
//    monotonic), so dd < T(2w) = `far` below, the same operations. `far` is
//    a double and fl64 monotonic, so S >= far would give dd >= far: S < far.
// 3. A pair the pair test pushes lies in the box, |dx|, |dy| < boxBound
//    <= 2^31, so no float product overflows. fl32 of a product is at most
//    2^-24 of it above it, or 2^-150 where it is subnormal; a sum of two
//    floats is exact in the subnormal range. So NearFour's
//    fl32(fl32(dx dx) + fl32(dy dy)) <= S (1 + 2^-24)^2 + 2^-149 (1 + 2^-24)
//    < far (1 + 2^-22) + 2^-148 (far > 0), while `near` below is at least
//    far (1 + 2^-20) + 2^-126 less two roundings down of 2^-53 each, and the
//    bound is the least float not below it: the float sum is below the
//    bound, the lane kept. Multiplications and additions are separate in
//    every lane unit and in the scalar loop (-ffp-contract=off), and a
//    flush of subnormals to 0, were it on, would only lower the sum.
// 4. A finite lane outside the box has |dx| or |dy| >= boxBound, so dd >=
//    boxBound^2 (exact as a double) >= far >= T(r) for every pair of the
//    pass, where `far` is at most that: ContactInBox, which the lanes kept
//    go through without the box test, turns it away at RootBelow's first
//    test, before it writes anything. A lane not finite is kept by neither.
// 5. A same ID is turned away by both. The lanes kept go through the pair
//    test in ascending order, the fours in registry order, as FourLanes's.
inline float NearBound(float widestSiz, float boxBound) {
    const double r = double(widestSiz) + double(widestSiz);
    if (!(r > 0.0)) return 0.0f;
    const double far = r * r * (1.0 + 0x1p-30);
    if (!(far <= double(boxBound) * double(boxBound))) return 0.0f;
    const double near = far * (1.0 + 0x1p-20) + 0x1p-126;
    float bound = static_cast<float>(near);
    if (double(bound) < near) bound = std::nextafter(bound, std::numeric_limits<float>::infinity());
    return bound;
}

// What the decision needs of the particle taking its step, for the whole
// step.
struct StepperLanes {
    lanes::F4 bound;  // BoxBound(CollisionReach)
    lanes::F4 near;   // NearBound
    lanes::I4 ID;
    lanes::D2 Siz;

    StepperLanes(int32_t id, float siz, float boxBound, float nearBound = 0.0f)
        : bound(lanes::Splat(boxBound)),
          near(lanes::Splat(nearBound)),
          ID(lanes::Splat(id)),
          Siz(lanes::Splat(double(siz))) {}
};

// Where NearBound gives a bound: one four loaded once, its lanes of the
// stepping particle's ID marked, so that after a push the lanes left are
// decided again from registers.
class NearFour {
public:
    NearFour() = default;
    NearFour(const FourCopy& f, const StepperLanes& p)
        : x_(lanes::Load(f.x)), y_(lanes::Load(f.y)), same_(lanes::Load(f.ID) == p.ID) {}

    // Bit k set when lane k may touch a particle at (x, y): its ID differs
    // and its squared distance is below the bound. Not-a-number, as a gap's
    // position, is below nothing.
    uint32_t MayTouch(float x, float y, const StepperLanes& p) const {
        using namespace lanes;
        const F4 dx = Splat(x) - x_;
        const F4 dy = Splat(y) - y_;
        return Bits(AndNot(dx * dx + dy * dy < p.near, same_));
    }

private:
    lanes::F4 x_;
    lanes::F4 y_;
    lanes::M4 same_;
};

// One four loaded once: its positions, and the part of the verdicts that
// does not hang on where the stepping particle is, so that after a push the
// lanes left are decided again from registers.
class FourLanes {
public:
    FourLanes() = default;
    FourLanes(const FourCopy& f, const StepperLanes& p) : x_(lanes::Load(f.x)), y_(lanes::Load(f.y)) {
        using namespace lanes;
        const F4 siz = Load(f.Siz);
        // r = P.Siz + Q.Siz and the upper bound rr (1 + 2^-30) of RootBelow.
        const D2 rLow = p.Siz + Low(siz);
        const D2 rHigh = p.Siz + High(siz);
        const D2 margin = Splat(1.0 + 0x1p-30);
        farLow_ = rLow * rLow * margin;
        farHigh_ = rHigh * rHigh * margin;
        const D2 zero = Splat(0.0);
        other_ = AndNot(Less(zero, zero, rLow, rHigh), Load(f.ID) == p.ID);
    }

    // Bit k set when lane k may touch a particle at (x, y): it passes the
    // box test, its ID differs, its sum of radii is above 0 and its squared
    // distance below the bound. Where the box test passes the offsets are
    // finite, so neither that distance nor the bound is not-a-number, and
    // "below" is exactly "not at or above" as RootBelow asks.
    uint32_t MayTouch(float x, float y, const StepperLanes& p) const {
        using namespace lanes;
        const F4 dx = Splat(x) - x_;
        const F4 dy = Splat(y) - y_;
        const M4 box = (Abs(dx) < p.bound) & (Abs(dy) < p.bound);
        const D2 dxLow = Low(dx), dxHigh = High(dx), dyLow = Low(dy), dyHigh = High(dy);
        const D2 ddLow = dxLow * dxLow + dyLow * dyLow;
        const D2 ddHigh = dxHigh * dxHigh + dyHigh * dyHigh;
        return Bits(box & Less(ddLow, ddHigh, farLow_, farHigh_) & other_);
    }

private:
    lanes::F4 x_;
    lanes::F4 y_;
    lanes::D2 farLow_;
    lanes::D2 farHigh_;
    lanes::M4 other_;
};
