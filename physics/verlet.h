#pragma once
// Point particles moved by position Verlet integration, their registry and
// the particle pass.

#include <cstdint>
#include <deque>

struct Verlet {
    float X = 0.0f;
    float Y = 0.0f;
    float OX = 0.0f;
    float OY = 0.0f;
    float VX = 0.0f;
    float VY = 0.0f;
    float Siz = 0.0f;
    int32_t Collided = 0;
    int32_t ID = 0;
    float mass = 0.0f;
    int32_t active = 1;
    float fricap = 0.0f;
    float friccr = 0.0f;
    int32_t done = 0;

    // Fills every field, appends to VerletList, raises VerletCount and grows
    // CollisionReach. The particle lives in VerletList until exit.
    static Verlet* Create(float X, float Y, float Siz, float mass, int32_t ID, int32_t active, float OffOX,
                          float OffOY, float friccr);
};

// A deque keeps every particle at a fixed address while the registry grows,
// so constraints and NearestVerlet can hold plain pointers.
extern std::deque<Verlet> VerletList;
extern int32_t VerletCount;

extern int32_t CollisionReach;
extern const float Damping;
extern const float WaterDrag;
extern const float GravityX;
extern const float GravityY;
extern const int32_t WaterLevel;
extern const float Buoyancy;
extern const float BuoyancyDepth;
extern const int32_t WorldLeft;
extern const int32_t WorldRight;
extern const int32_t WorldTop;
extern const int32_t WorldBottom;

// NearestDist at the start of a search for the particle nearest to the
// mouse: farther than any particle within the world's bounds can be from a
// mouse in the window (the world's diagonal is about 1526 pixels), so the
// first particle measured becomes the nearest.
inline constexpr float NearestDistStart = 10000.0f;

extern Verlet* NearestVerlet;  // nullptr until the first active particle is stepped
extern float NearestDist;

// One simulation step of every active particle, in registry order: move,
// contacts (pushes take effect at once), buoyancy, world bounds, segments,
// nearest to the mouse. Resets the drawing state first, even when empty.
void UpdateVerlets();

// Empties the registry and puts the particle globals back to their initial values.
void ResetVerlets();
