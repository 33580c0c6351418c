#pragma once
// The pair test's verdicts for the four partners of one four at once, up to
// its root: the box test, the ID test, and the squared distance against the
// bound above which the pair test knows without the root that the discs
// are apart (RootBelow). The operations are the scalar test's, in float and
// in double, so a lane turned away here is one the pair test turns away
// before its root; the lanes kept go through that pair test, which decides.

#include <cstdint>

#include "physics/contact/copies.h"
#include "physics/contact/lanes.h"

// What the decision needs of the particle taking its step, for the whole
// step.
struct StepperLanes {
    lanes::F4 bound;  // BoxBound(CollisionReach)
    lanes::I4 ID;
    lanes::D2 Siz;

    StepperLanes(int32_t id, float siz, float boxBound)
        : bound(lanes::Splat(boxBound)), ID(lanes::Splat(id)), Siz(lanes::Splat(double(siz))) {}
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
