#include "physics/constraint.h"

// Placeholder until the relaxation pass lands.
std::deque<Constraint> ConstraintList;
int32_t ConstraintCount = 0;
const int32_t ConstraintIterations = 8;

Constraint* Constraint::Create(Verlet* v1, Verlet* v2, float Length) {
    Constraint& c = ConstraintList.emplace_back();
    c.v1 = v1;
    c.v2 = v2;
    c.Length = Length;
    ++ConstraintCount;
    return &c;
}

void UpdateConstraints() {}

void ResetConstraints() {
    ConstraintList.clear();
    ConstraintCount = 0;
}
