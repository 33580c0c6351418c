#include "physics/verlet.h"

// Placeholder until the particle pass lands.
std::deque<Verlet> VerletList;
int32_t VerletCount = 0;
int32_t CollisionReach = 0;
const float Damping = 0.995f;
const float WaterDrag = 0.01f;
const float GravityX = 0.0f;
const float GravityY = 0.1f;
const int32_t WaterLevel = 500;
const float Buoyancy = 0.1f;
const float BuoyancyDepth = 10.0f;
const int32_t WorldLeft = 0;
const int32_t WorldRight = 800;
const int32_t WorldTop = -700;
const int32_t WorldBottom = 600;
Verlet* NearestVerlet = nullptr;
float NearestDist = 10000.0f;

Verlet* Verlet::Create(float X, float Y, float Siz, float mass, int32_t ID, int32_t active, float OffOX,
                       float OffOY, float friccr) {
    Verlet& v = VerletList.emplace_back();
    v.X = X;
    v.Y = Y;
    v.Siz = Siz;
    v.mass = mass;
    v.ID = ID;
    v.active = active;
    v.OX = static_cast<float>(static_cast<double>(X) + OffOX);
    v.OY = static_cast<float>(static_cast<double>(Y) + OffOY);
    v.friccr = friccr;
    v.fricap = 1.0f;
    ++VerletCount;
    return &v;
}

void UpdateVerlets() {}

void ResetVerlets() {
    VerletList.clear();
    VerletCount = 0;
    CollisionReach = 0;
    NearestVerlet = nullptr;
    NearestDist = 10000.0f;
}
