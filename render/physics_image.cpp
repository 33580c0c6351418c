#include "render/physics_image.h"

#include <cmath>
#include <numbers>

#include "physics/constraint.h"
#include "physics/verlet.h"
#include "physics/view_offset.h"
#include "platform/pass_state.h"
#include "platform/platform.h"

std::deque<PhysicsImage> PhysicsImageList;

namespace {

// Truncated toward zero; an angle that is not a number (ends at infinity)
// records no offset rather than an undefined conversion.
int32_t WholeDegrees(double angle) {
    if (!std::isfinite(angle)) return 0;
    return static_cast<int32_t>(angle);
}

}  // namespace

double DirectionAngle(const Constraint& c) {
    // x difference first: the angle is measured from +y towards +x.
    const double dx = double(c.v1->X) - double(c.v2->X);
    const double dy = double(c.v1->Y) - double(c.v2->Y);
    return std::atan2(dx, dy) * 180.0 / std::numbers::pi;
}

PhysicsImage* PhysicsImage::Create(Constraint* c, const Image* image, int32_t r, int32_t g, int32_t b, float alph,
                                   float sclx, float scly, int32_t blend, int32_t setoffset) {
    PhysicsImage& s = PhysicsImageList.emplace_back();
    s.c = c;
    s.image = image;
    s.rotationoffset = setoffset == 1 ? WholeDegrees(DirectionAngle(*c)) : 0;
    s.r = r;
    s.g = g;
    s.b = b;
    s.alph = alph;
    s.sclx = sclx;
    s.scly = scly;
    s.blend = blend;
    return &s;
}

void DrawPhysicsImages() {
    const double ox = OffsetX;
    const double oy = OffsetY;
    for (const PhysicsImage& s : PhysicsImageList) {
        // Start-up refuses to run without the picture; this only guards hand-made sprites.
        if (s.image == nullptr || s.c == nullptr) continue;
        const Verlet& v1 = *s.c->v1;
        const Verlet& v2 = *s.c->v2;
        SetColor(s.r, s.g, s.b);
        SetAlpha(s.alph);
        SetBlend(s.blend);
        SetScale(s.sclx, s.scly);
        SetRotation(static_cast<float>(double(s.rotationoffset) - DirectionAngle(*s.c)));
        DrawImage(s.image, static_cast<float>((double(v1.X) + double(v2.X)) / 2.0 + ox),
                  static_cast<float>((double(v1.Y) + double(v2.Y)) / 2.0 + oy), ImageOnlyFrame);
    }
    SetPassState<StateCall::Rotation, StateCall::Scale, StateCall::Color, StateCall::Alpha, StateCall::Blend>();
}

void ResetPhysicsImages() { PhysicsImageList.clear(); }
