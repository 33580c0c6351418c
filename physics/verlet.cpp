#include "physics/verlet.h"

#include <cmath>

#include "physics/contact.h"
#include "physics/contact/fast.h"
#include "physics/narrow.h"
#include "physics/segment_collision.h"
#include "platform/pass_state.h"
#include "platform/platform.h"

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
float NearestDist = NearestDistStart;

namespace {

// The box test must never reject an overlapping pair, so the reach covers
// the widest pair of discs created so far.
void GrowCollisionReach(float siz) {
    const double wide = double(siz) * 2.0;
    if (!(wide > double(CollisionReach))) return;
    const double grown = wide + 1.0;
    // Past the int32 range the reach stops at its largest value rather than
    // overflow; only discs wider than 2^30 can then miss a contact.
    CollisionReach = grown >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(grown);
}

// The damped, frictioned Verlet step, plus gravity. The water slows a
// particle by where it was before the move.
void Integrate(Verlet& p) {
    const double w = double(p.Y) > double(WaterLevel) ? 1.0 : 0.0;
    const double k = double(Damping) - double(WaterDrag) * w;
    p.VX = Narrow((double(p.X) - double(p.OX)) * k);
    p.VY = Narrow((double(p.Y) - double(p.OY)) * k);
    p.VX = Narrow(double(p.VX) * double(p.fricap));
    p.VY = Narrow(double(p.VY) * double(p.fricap));
    p.fricap = 1.0f;
    p.OX = p.X;
    p.OY = p.Y;
    p.X = Narrow(double(p.X) + double(p.VX) + double(GravityX));
    p.Y = Narrow(double(p.Y) + double(p.VY) + double(GravityY));
}

// Raises OY in proportion to depth, less for heavier particles: an upward
// push that shows at the next step.
void Buoy(Verlet& p) {
    if (!(double(p.Y) > double(WaterLevel))) return;
    // The push divides by mass; without a positive finite mass it has no
    // meaning, and such a particle is simply not buoyed.
    if (!(p.mass > 0.0f) || !std::isfinite(p.mass)) return;
    p.OY = Narrow(double(p.OY) -
                  double(Buoyancy) * ((double(WaterLevel) - double(p.Y)) / double(BuoyancyDepth)) *
                      (1.0 / double(p.mass)));
}

// Right before left, bottom before top; the pre-clamp position becomes the
// previous one, so the next step reverses the overshoot.
void ClampToWorld(Verlet& p) {
    if (double(p.X) + double(p.Siz) > double(WorldRight)) {
        p.OX = p.X;
        p.X = Narrow(double(WorldRight) - double(p.Siz));
    } else if (double(p.X) - double(p.Siz) < double(WorldLeft)) {
        p.OX = p.X;
        p.X = Narrow(double(WorldLeft) + double(p.Siz));
    }
    if (double(p.Y) + double(p.Siz) > double(WorldBottom)) {
        p.OY = p.Y;
        p.Y = Narrow(double(WorldBottom) - double(p.Siz));
    } else if (double(p.Y) - double(p.Siz) < double(WorldTop)) {
        p.OY = p.Y;
        p.Y = Narrow(double(WorldTop) + double(p.Siz));
    }
}

// Only a strictly nearer particle replaces the nearest; a tie keeps the
// one found earlier.
void TrackMouse(Verlet& p) {
    const double dx = Narrow(double(p.X) - double(MouseX()));
    const double dy = Narrow(double(p.Y) - double(MouseY()));
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d < double(NearestDist)) {
        NearestDist = Narrow(d);
        NearestVerlet = &p;
    }
}

// The contact step is chosen for the whole pass, so the choice costs
// nothing per particle or pair.
enum class Step { Literal, Fast, Hooked };

template <Step Mode>
void StepParticles() {
    if constexpr (Mode == Step::Fast) BeginFastContactPass();
    int32_t index = 0;
    for (Verlet& p : VerletList) {
        const int32_t i = index++;
        if (p.active != 1) continue;
        p.done = 1;
        p.Collided = 0;
        Integrate(p);
        if constexpr (Mode == Step::Fast) {
            ResolveContactsFast(p, i);
        } else if constexpr (Mode == Step::Hooked) {
            ContactStepHook(p);
        } else {
            ResolveContactsLiteral(p);
        }
        Buoy(p);
        ClampToWorld(p);
        CollidePolysegs(p);
        if constexpr (Mode == Step::Fast) RefileAfterStep(i);
        TrackMouse(p);
    }
}

}  // namespace

Verlet* Verlet::Create(float X, float Y, float Siz, float mass, int32_t ID, int32_t active, float OffOX,
                       float OffOY, float friccr) {
    Verlet& v = VerletList.emplace_back();
    v.X = X;
    v.Y = Y;
    v.OX = Narrow(double(X) + double(OffOX));
    v.OY = Narrow(double(Y) + double(OffOY));
    v.VX = 0.0f;
    v.VY = 0.0f;
    v.Siz = Siz;
    v.Collided = 0;
    v.ID = ID;
    v.mass = mass;
    v.active = active;
    v.fricap = 1.0f;
    v.friccr = friccr;
    v.done = 0;
    ++VerletCount;
    GrowCollisionReach(Siz);
    return &v;
}

void UpdateVerlets() {
    SetPassState<StateCall::Scale, StateCall::Rotation, StateCall::Alpha, StateCall::Blend, StateCall::Color>();
    if (ContactStepHook != nullptr) {
        StepParticles<Step::Hooked>();
    } else if (ContactStep == ContactMode::Fast) {
        StepParticles<Step::Fast>();
    } else {
        StepParticles<Step::Literal>();
    }
}

void ResetVerlets() {
    VerletList.clear();
    VerletCount = 0;
    CollisionReach = 0;
    NearestVerlet = nullptr;
    NearestDist = NearestDistStart;
}
