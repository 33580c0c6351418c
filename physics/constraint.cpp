#include "physics/constraint.h"

#include <cmath>
#include <vector>

#include "physics/narrow.h"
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

// Masses that cancel out carry no weighting; both ends share equally.
void Shares(const Verlet& a, const Verlet& b, float& share1, float& share2) {
    const double m1 = a.mass;
    const double m2 = b.mass;
    share1 = 0.5f;
    share2 = 0.5f;
    if (m1 + m2 != 0.0) {
        share1 = Narrow(m1 / (m1 + m2));
        share2 = Narrow(m2 / (m1 + m2));
    }
}

// The sweep's arithmetic for one constraint. The strength is a constant of
// the sweep: dividing by 1 is exact, so the compiler drops it from a full one.
template <bool FullStrength>
void Relax(Verlet& a, Verlet& b, double length, double share1, double share2) {
    constexpr double scale = FullStrength ? 1.0 : 5.0;
    const float dx = Narrow(double(a.X) - double(b.X));
    const float dy = Narrow(double(a.Y) - double(b.Y));
    const double dist = std::sqrt(double(dx) * double(dx) + double(dy) * double(dy));
    const double ratio = dist == 0.0 ? 0.0 : (dist - length) / dist;
    if (a.active == 1) {
        a.X = Narrow(double(a.X) - ratio * double(dx) * share2 / scale);
        a.Y = Narrow(double(a.Y) - ratio * double(dy) * share2 / scale);
    }
    if (b.active == 1) {
        b.X = Narrow(double(b.X) + ratio * double(dx) * share1 / scale);
        b.Y = Narrow(double(b.Y) + ratio * double(dy) * share1 / scale);
    }
}

std::vector<Relaxation> plan;  // kept, so that a pass allocates only when constraints were added

template <bool FullStrength>
void Sweep() {
    for (const Relaxation& r : plan) Relax<FullStrength>(*r.a, *r.b, r.length, r.share1, r.share2);
}

}  // namespace

void RelaxConstraint(Constraint& c, bool fullStrength) {
    float share1, share2;
    Shares(*c.v1, *c.v2, share1, share2);
    if (fullStrength) {
        Relax<true>(*c.v1, *c.v2, c.Length, share1, share2);
    } else {
        Relax<false>(*c.v1, *c.v2, c.Length, share1, share2);
    }
}

void UpdateConstraints() {
    plan.clear();
    for (Constraint& c : ConstraintList) {
        float share1, share2;
        Shares(*c.v1, *c.v2, share1, share2);
        plan.push_back({c.v1, c.v2, double(c.Length), double(share1), double(share2)});
    }
    for (int32_t i = 1; i <= ConstraintIterations; ++i) {
        if (i > ConstraintIterations - 4) {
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
