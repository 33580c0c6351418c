#include "render/physics_image.h"

// Placeholder until the sprites land.
std::deque<PhysicsImage> PhysicsImageList;

PhysicsImage* PhysicsImage::Create(Constraint* c, const Image* image, int32_t r, int32_t g, int32_t b, float alph,
                                   float sclx, float scly, int32_t blend, int32_t) {
    PhysicsImage& s = PhysicsImageList.emplace_back();
    s.c = c;
    s.image = image;
    s.r = r;
    s.g = g;
    s.b = b;
    s.alph = alph;
    s.sclx = sclx;
    s.scly = scly;
    s.blend = blend;
    return &s;
}

double DirectionAngle(const Constraint&) { return 0.0; }
void DrawPhysicsImages() {}
void ResetPhysicsImages() { PhysicsImageList.clear(); }
