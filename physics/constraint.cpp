#include "physics/constraint.h"

#include <cmath>
#include <vector>

#include "physics/narrow.h"
#include "physics/relaxation.h"
#include "physics/verlet.h"

std::deque<Constraint> ConstraintList;
int32_t ConstraintCount = 0;
const int32_t ConstraintIterations = 8;

Constraint* Constraint::Create(Verlet* v1, Verlet* v2, float Length) {
    Constraint& c = ConstraintList.emplace_back();
    c.v1 = v1;
    c.v2 = v2;
    if (Length >= 0.0f) {
        c.Length = Length;
    } else {
        const double dx = double(v1->X) - double(v2->X);
        const double dy = double(v1->Y) - double(v2->Y);
        c.Length = Narrow(std::sqrt(dx * dx + dy * dy));
    }
    c.Elasticity = 0.0f;
    ++ConstraintCount;
    return &c;
}

namespace {

// Nothing a sweep does changes a mass, an active flag or a length, so each
// constraint's shares are worked out once per pass instead of once per sweep.
struct Relaxation {
    Verlet* a;
    Verlet* b;
    double length;
    double share1;
    double share2;
};

std::vector<Relaxation> plan;  // kept, so that a pass allocates only when constraints were added

template <bool FullStrength>
void Sweep() {
    for (const Relaxation& r : plan) RelaxEnds(*r.a, *r.b, r.length, r.share1, r.share2, FullStrength);
}

}  // namespace

bool FullStrengthSweep(int32_t i) { return i > ConstraintIterations - 4; }

void UpdateConstraints() {
    plan.clear();
    for (Constraint& c : ConstraintList) {
        const MassShares s = SharesOf(*c.v1, *c.v2);
        plan.push_back({c.v1, c.v2, double(c.Length), double(s.share1), double(s.share2)});
    }
    for (int32_t i = 1; i <= ConstraintIterations; ++i) {
        if (FullStrengthSweep(i)) {
            Sweep<true>();
        } else {
            Sweep<false>();
        }
    }
}

void ResetConstraints() {
    ConstraintList.clear();
    ConstraintCount = 0;
}
