#pragma once
// One constraint's correction within a sweep, made of the relaxation pass's
// own pieces, for tests that check single corrections or sweep constraint by
// constraint.

#include "physics/constraint.h"
#include "physics/relaxation.h"

inline void RelaxConstraint(Constraint& c, bool fullStrength) {
    const MassShares s = SharesOf(*c.v1, *c.v2);
    RelaxEnds(*c.v1, *c.v2, c.Length, s.share1, s.share2, fullStrength);
}
