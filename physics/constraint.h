#pragma once
// Distance constraints between two particles and the relaxation pass.

#include <cstdint>
#include <deque>

struct Verlet;

struct Constraint {
    Verlet* v1 = nullptr;
    Verlet* v2 = nullptr;
    float Length = 0.0f;
    float Elasticity = 0.0f;

    // A negative Length takes the particles' current distance as rest length.
    static Constraint* Create(Verlet* v1, Verlet* v2, float Length);
};

extern std::deque<Constraint> ConstraintList;
extern int32_t ConstraintCount;
extern const int32_t ConstraintIterations;

// Sweeps all constraints ConstraintIterations times, moving their active ends:
// a fifth of the correction in the early sweeps, all of it in the last four.
void UpdateConstraints();

// One constraint's correction within a sweep. Each active end moves by the
// other end's mass share of the error; `fullStrength` false applies a fifth.
void RelaxConstraint(Constraint& c, bool fullStrength);

void ResetConstraints();
