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

// Sweeps all constraints ConstraintIterations times, moving their active ends.
void UpdateConstraints();

void ResetConstraints();
