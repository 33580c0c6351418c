#include "physics/constraint.h"

#include <cmath>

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

void RelaxConstraint(Constraint& c, bool fullStrength) {
    Verlet& a = *c.v1;
    Verlet& b = *c.v2;
    const double m1 = a.mass;
    const double m2 = b.mass;
    // Masses that cancel out carry no weighting; both ends share equally.
    float share1 = 0.5f;
    float share2 = 0.5f;
    if (m1 + m2 != 0.0) {
        share1 = Narrow(m1 / (m1 + m2));
        share2 = Narrow(m2 / (m1 + m2));
    }
    const float dx = Narrow(double(a.X) - double(b.X));
    const float dy = Narrow(double(a.Y) - double(b.Y));
    const double dist = std::sqrt(double(dx) * double(dx) + double(dy) * double(dy));
    const double ratio = dist == 0.0 ? 0.0 : (dist - double(c.Length)) / dist;
    const double scale = fullStrength ? 1.0 : 5.0;
    if (a.active == 1) {
        a.X = Narrow(double(a.X) - ratio * double(dx) * double(share2) / scale);
        a.Y = Narrow(double(a.Y) - ratio * double(dy) * double(share2) / scale);
    }
    if (b.active == 1) {
        b.X = Narrow(double(b.X) + ratio * double(dx) * double(share1) / scale);
        b.Y = Narrow(double(b.Y) + ratio * double(dy) * double(share1) / scale);
    }
}

void UpdateConstraints() {
    for (int32_t i = 1; i <= ConstraintIterations; ++i) {
        const bool fullStrength = i > ConstraintIterations - 4;
        for (Constraint& c : ConstraintList) RelaxConstraint(c, fullStrength);
    }
}

void ResetConstraints() {
    ConstraintList.clear();
    ConstraintCount = 0;
}
