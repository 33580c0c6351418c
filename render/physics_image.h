#pragma once
// Pictures drawn along a constraint, turning with it.

#include <cstdint>
#include <deque>

struct Constraint;
struct Image;

struct PhysicsImage {
    Constraint* c = nullptr;
    int32_t rotationoffset = 0;
    const Image* image = nullptr;
    float alph = 0.0f;
    int32_t r = 0;
    int32_t g = 0;
    int32_t b = 0;
    float sclx = 0.0f;
    float scly = 0.0f;
    int32_t blend = 0;

    static PhysicsImage* Create(Constraint* c, const Image* image, int32_t r, int32_t g, int32_t b, float alph,
                                float sclx, float scly, int32_t blend, int32_t setoffset);
};

extern std::deque<PhysicsImage> PhysicsImageList;

// The constraint's direction angle in degrees, measured from +y towards +x.
double DirectionAngle(const Constraint& c);

void DrawPhysicsImages();

void ResetPhysicsImages();
