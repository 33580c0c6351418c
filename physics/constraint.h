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

// Sweeps all constraints ConstraintIterations times, in creation order,
// moving their active ends at the strength FullStrengthSweep gives each sweep.
void UpdateConstraints();

// Whether sweep `i` of a pass (1 to ConstraintIterations) applies the whole
// correction: the last four sweeps do, the earlier ones a fifth of it.
bool FullStrengthSweep(int32_t i);

void ResetConstraints();
