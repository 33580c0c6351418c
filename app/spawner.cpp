#include "app/spawner.h"

#include "app/frame_loop.h"
#include "physics/constraint.h"
#include "physics/verlet.h"
#include "platform/platform.h"
#include "render/physics_image.h"

void SpawnBody(float x, float y, float mass, int32_t id) {
    const float s = static_cast<float>(64.0 / 3.0);
    // Corners clockwise from the top left; the corners start at rest.
    Verlet* p1 = Verlet::Create(x, y, s, mass, id, 1, 0.0f, 0.0f, 0.0f);
    Verlet* p2 = Verlet::Create(x + s, y, s, mass, id, 1, 0.0f, 0.0f, 0.0f);
    Verlet* p3 = Verlet::Create(x + s, y + s, s, mass, id, 1, 0.0f, 0.0f, 0.0f);
    Verlet* p4 = Verlet::Create(x, y + s, s, mass, id, 1, 0.0f, 0.0f, 0.0f);

    // A negative length makes each constraint keep its ends' distance at creation.
    Constraint::Create(p1, p2, -1.0f);
    Constraint* diagonal = Constraint::Create(p1, p3, -1.0f);
    // The picture rides the p1-p3 diagonal, upright at creation.
    PhysicsImage::Create(diagonal, BoxImage, 255, 255, 255, 1.0f, 1.0f, 1.0f, BlendAlpha, 1);
    Constraint::Create(p1, p4, -1.0f);
    Constraint::Create(p2, p3, -1.0f);
    Constraint::Create(p2, p4, -1.0f);
    Constraint::Create(p3, p4, -1.0f);
}

void RunSpawnStep() {
    // Any number of presses since the last frame gives a single box.
    if (KeyHits(KeySpace) == 0) return;
    BoxCounter = BoxCounter + 1;
    const float mass = static_cast<float>(RandomRange(1.0, 20.0));
    const float x = static_cast<float>(100.0 + RandomRange(0.0, 600.0));
    SpawnBody(x, -100.0f, mass, BoxCounter);
}
